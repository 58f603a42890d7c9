/*
 * Hands QML its own copy of a run's problems, so the list shared through m_problems is never
 * exposed.
 */
#include "UserInterface/OperationResultEx.h"

#include "app/generation/ProblemList.h"

#include <QQmlEngine>

namespace declarative {

OperationResultEx::OperationResultEx(std::shared_ptr<app::editor::ProblemList> problems, const QString& notice)
    : m_problems(std::move(problems))
    , m_notice(notice)
{
}

OperationResultEx::~OperationResultEx() = default;

app::editor::ProblemList* OperationResultEx::problems() const
{
    // A null list gives an empty copy, so the caller need not test for null.
    auto* copy = m_problems ? new app::editor::ProblemList(*m_problems) : new app::editor::ProblemList();
    QQmlEngine::setObjectOwnership(copy, QQmlEngine::JavaScriptOwnership);
    return copy;
}

} // namespace declarative
