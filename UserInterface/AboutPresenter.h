#pragma once

#include <QObject>
#include <QString>

// What the About popup and the update page show of this build.
class AboutPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(bool betaVersion READ betaVersion CONSTANT)
    Q_PROPERTY(int year READ year CONSTANT)

public:
    explicit AboutPresenter(QObject* parent = nullptr);

    // The application object's version text, asked each time.
    QString version() const;
    // This build is a release.
    bool betaVersion() const { return false; }
    // The year of the notice in the About popup: the year the program was built.
    int year() const;
};
