#include "UserInterface/AboutPresenter.h"

#include <QCoreApplication>

AboutPresenter::AboutPresenter(QObject* parent)
    : QObject(parent)
{
}

QString AboutPresenter::version() const
{
    return QCoreApplication::applicationVersion();
}
