#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's file browser: QDesktopServices::setUrlHandler("file", &recorder,
// "open") keeps the URLs the code under test opens.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};
