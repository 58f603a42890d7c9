#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QQuickItem;
class QWidget;

// The dialogs and menus QML asks for through the singleton `Ui`, and the same service for C++
// (QmlWidget::qmlUserInterface). File dialogs are Qt's own (not the platform's), so they look
// and behave the same everywhere and a UiScript can stand in for the user.
//
// Filters are lists [[description, ext, ...], ...]; an extension may be written "pdf", ".pdf"
// or "*.pdf". Each dialog returns the chosen path, or an empty text when cancelled.
// GUI thread only. The program owns the object (never the QML engine).
class QmlUserInterface : public QObject
{
    Q_OBJECT
public:
    explicit QmlUserInterface(QWidget* dialogParent, QObject* parent = nullptr);

    // The instance for engines that no QmlWidget hosts.
    static QmlUserInterface* fallback();

    // `startPath` may name a folder or a file; a missing folder falls back to its nearest
    // existing parent.
    Q_INVOKABLE QString openFileDialog(const QString& title, const QString& startPath,
                                       const QVariantList& filters);
    // `name` is the suggested path; the first filter's first extension is the default suffix,
    // added to a chosen name that has none.
    Q_INVOKABLE QString saveFileDialog(const QString& title, const QString& name,
                                       const QVariantList& filters);
    Q_INVOKABLE QString openFolderDialog(const QString& title, const QString& folder);
    // A blocking error box with an "OK" button; `parent` is unused (the box is modal anyway).
    Q_INVOKABLE void showErrorMessage(const QString& title, const QString& text,
                                      QQuickItem* parent = nullptr);
    // A blocking information box with an "OK" button; `parent` is unused.
    Q_INVOKABLE void showInformationMessage(const QString& title, const QString& text,
                                            QQuickItem* parent = nullptr);
    // A context menu at (x, y) of the hosting widget. `items` is an array of objects with
    // `name`, `action` (a function), and optionally `type` ("submenu" with its own `items`, or
    // "separator"), `checkable`, `checked`, `shortcut` (shown only) and `enabled`. The chosen
    // action runs after the menu closed and after this call returned; an error it throws is
    // logged.
    Q_INVOKABLE void showPopupMenu(qreal x, qreal y, const QJSValue& items);

private:
    QPointer<QWidget> m_dialogParent;
};

namespace qmlui {

// "description (*.ext *.ext)" per filter; entries that are no list or have no extension are
// skipped.
QStringList fileDialogFilters(const QVariantList& filters);
// The first extension of the first filter, without dot; empty without filters.
QString defaultSuffix(const QVariantList& filters);
// `path` when it is an existing folder, else its nearest existing parent folder; empty for an
// empty path.
QString nearestExistingFolder(const QString& path);
// `path` with "." + suffix appended when its file name has no suffix.
QString withDefaultSuffix(const QString& path, const QString& suffix);

} // namespace qmlui
