/*
 * Answers the About popup's year from a compile-time constant and its version from the application
 * object.
 */
#include "UserInterface/AboutPresenter.h"

#include <QCoreApplication>

AboutPresenter::AboutPresenter(QObject* parent)
    : QObject(parent)
{
}

int AboutPresenter::year() const
{
    return STUBCRAFT_BUILD_YEAR;
}

QString AboutPresenter::version() const
{
    return QCoreApplication::applicationVersion();
}
