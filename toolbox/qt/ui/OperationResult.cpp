/*
 * Builds the two kinds of result: the default one keeps the header's initial values, the other is
 * a failure whatever its code.
 */
#include "toolbox/qt/ui/OperationResult.h"

namespace toolbox::qt::ui {

OperationResult::OperationResult() = default;

OperationResult::OperationResult(int code, const QString& title, const QString& description,
                                 const QString& url)
    : m_code(code)
    , m_ok(false)
    , m_title(title)
    , m_description(description)
    , m_url(url)
{
}

OperationResult::~OperationResult() = default;

} // namespace toolbox::qt::ui
