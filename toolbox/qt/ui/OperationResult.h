#pragma once

#include <QObject>
#include <QString>

namespace toolbox::qt::ui {

// How a long operation ended. Immutable once made, so it may be read from any thread.
// Held by std::shared_ptr; QML gets the plain pointer and must not own it.
class OperationResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool ok READ ok CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
public:
    // A success: code -1, ok, empty texts.
    OperationResult();
    // A failure with the worker's code (the generation uses 1), a short title, a longer
    // description and an optional link.
    OperationResult(int code, const QString& title, const QString& description,
                    const QString& url = QString());
    ~OperationResult() override;

    int code() const { return m_code; }
    bool ok() const { return m_ok; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QString url() const { return m_url; }

private:
    int m_code = -1;
    bool m_ok = true;
    QString m_title;
    QString m_description;
    QString m_url;
};

} // namespace toolbox::qt::ui
