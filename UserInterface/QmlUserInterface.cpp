/*
 * Asks the user for files, folders and menu choices on behalf of QML, or takes the answer from the
 * current UiScript when there is one. File requests are built once by fileRequest, which splits
 * the start path and formats the filters, and then go either to the script or to runFileDialog.
 * Menus are first read from QML values into a MenuEntry tree, and both the script's answer and the
 * real QMenu pick from that tree. The dialogs block until answered, while a chosen menu action is
 * only queued.
 */
#include "UserInterface/QmlUserInterface.h"

#include "UserInterface/UiScript.h"
#include "toolbox/logger/Logger.h"
#include "toolbox/qt/ui/ActivationKeeper.h"
#include "toolbox/qt/ui/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include <memory>
#include <vector>

namespace qmlui {

namespace {

// Strips one leading "*." or ".", so "*.pdf", ".pdf" and "pdf" all give "pdf". Inner dots stay:
// "*.tar.gz" gives "tar.gz".
QString bareExtension(QString extension)
{
    extension = extension.trimmed();
    if (extension.startsWith(QLatin1String("*.")))
        extension.remove(0, 2);
    else if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    return extension;
}

} // namespace

QStringList fileDialogFilters(const QVariantList& filters)
{
    QStringList out;
    for (const QVariant& filter : filters) {
        const QVariantList parts = filter.toList();
        // An entry that is no list converts to an empty one and is dropped here too.
        if (parts.size() < 2)
            continue;
        QStringList patterns;
        // Starts at 1 because part 0 is the description: ["Images", "png", ".jpg"] becomes "Images
        // (*.png *.jpg)".
        for (int i = 1; i < parts.size(); ++i) {
            const QString extension = bareExtension(parts.at(i).toString());
            if (!extension.isEmpty())
                patterns << QStringLiteral("*.") + extension;
        }
        // Both values go into one arg() call, so a description that itself contains "%2" is not
        // expanded again.
        if (!patterns.isEmpty())
            out << QStringLiteral("%1 (%2)").arg(parts.at(0).toString(), patterns.join(QLatin1Char(' ')));
    }
    return out;
}

QString defaultSuffix(const QVariantList& filters)
{
    for (const QVariant& filter : filters) {
        const QVariantList parts = filter.toList();
        for (int i = 1; i < parts.size(); ++i) {
            const QString extension = bareExtension(parts.at(i).toString());
            if (!extension.isEmpty())
                return extension;
        }
        // The first filter with extension parts settles the matter, even if they are all blank;
        // later filters are not searched. Entries with fewer than two parts are passed over, as in
        // fileDialogFilters.
        if (parts.size() >= 2)
            break;
    }
    return QString();
}

// Walks upwards until a folder exists: with only "/data" present, "/data/jobs/new" goes to
// "/data/jobs" and then returns "/data". An existing file is not a folder, so its parent is tried
// next.
QString nearestExistingFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // Cleaning removes "..", doubled and trailing slashes, so each step up really drops one part.
    QFileInfo info(QDir::cleanPath(path));
    // Bounded by the path's depth: each step drops one part.
    for (int guard = 0; guard < 4096; ++guard) {
        if (info.exists() && info.isDir())
            return info.absoluteFilePath();
        const QString parent = info.absolutePath();
        // A root is its own parent. Getting here means even the root is missing, as with an absent
        // drive, and the system root is returned instead.
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return QDir::rootPath();
}

// "/a/report" with "pdf" becomes "/a/report.pdf", while "/a/report.v2" stays as it is because "v2"
// already counts as a suffix. An empty path stays empty, so a cancelled dialog is still
// recognisable.
QString withDefaultSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace qmlui

namespace {

// The folder a dialog opens in and the file it suggests, from a start path naming either.
struct StartPlace
{
    QString folder;
    // Empty when the start path names a folder.
    QString fileName;
};

StartPlace startPlace(const QString& startPath)
{
    if (startPath.isEmpty())
        return {};
    const QFileInfo info(startPath);
    // Tested before the suffix, so an existing folder called "jobs.old" is not mistaken for a
    // file.
    if (info.isDir())
        return {info.absoluteFilePath(), QString()};
    // A file need not exist yet: a missing "/data/new.pdf" counts as a file through its suffix. A
    // missing path without a suffix counts as a folder.
    const bool looksLikeFile = !info.suffix().isEmpty() || info.exists();
    // absolutePath() resolves a bare name such as "new.pdf" against the working directory, so the
    // dialog still gets a folder.
    if (looksLikeFile)
        return {qmlui::nearestExistingFolder(info.absolutePath()), info.fileName()};
    return {qmlui::nearestExistingFolder(startPath), QString()};
}

// What a file dialog shows: its title, the folder and file `startPath` names, the filters.
UiScript::sRequest fileRequest(UiScript::eKind kind, const QString& title, const QString& startPath,
                               const QVariantList& filters)
{
    // defaultSuffix is left unset; saveFileDialog fills it in afterwards, and for opening it stays
    // empty.
    UiScript::sRequest request;
    request.kind = kind;
    request.title = title;
    const StartPlace place = startPlace(startPath);
    request.startFolder = place.folder;
    request.fileName = place.fileName;
    request.filters = qmlui::fileDialogFilters(filters);
    return request;
}

// The file chosen in the dialog `request` describes; an empty text when it is cancelled.
QString runFileDialog(QWidget* parent, const UiScript::sRequest& request, QFileDialog::AcceptMode acceptMode,
                      QFileDialog::FileMode fileMode)
{
    QFileDialog dialog(parent, request.title, request.startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    dialog.setNameFilters(request.filters);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A named local, so it lives through exec() until the function returns; a temporary would end
    // at once.
    const toolbox::qt::ui::ActivationKeeper keeper(parent);
    // The file modes passed in allow a single file, so the first selected path is the whole
    // answer.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// One menu entry in two forms: `item` is the plain description a script can be given, while
// `action` and `children` keep the callable functions. For a submenu, `item.items` and `children`
// hold the same entries in the same order.
struct MenuEntry
{
    UiScript::sMenuItem item;
    QJSValue action;
    std::vector<MenuEntry> children;
};

// Turns a QML array into entries, recursing into submenus; anything that is no array gives an
// empty menu.
std::vector<MenuEntry> readMenu(const QJSValue& items, int depth)
{
    std::vector<MenuEntry> entries;
    // Depths 0 to 16 are read, which ends the recursion for an `items` array that contains itself.
    if (!items.isArray() || depth > 16)
        return entries;
    const int count = items.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue value = items.property(static_cast<quint32>(i));
        MenuEntry entry;
        entry.item.name = value.property(QStringLiteral("name")).toString();
        const QJSValue type = value.property(QStringLiteral("type"));
        // toString() on an undefined value gives the text "undefined", so a missing type is turned
        // into an empty one, meaning a plain entry. The shortcut below is handled the same way.
        entry.item.type = type.isUndefined() || type.isNull() ? QString() : type.toString();
        entry.item.checkable = value.property(QStringLiteral("checkable")).toBool();
        entry.item.checked = value.property(QStringLiteral("checked")).toBool();
        const QJSValue enabled = value.property(QStringLiteral("enabled"));
        // A missing `enabled` means enabled, whereas a missing `checkable` or `checked` converts
        // to false.
        entry.item.enabled = enabled.isUndefined() || enabled.toBool();
        const QJSValue shortcut = value.property(QStringLiteral("shortcut"));
        entry.item.shortcut = shortcut.isUndefined() || shortcut.isNull() ? QString() : shortcut.toString();
        entry.action = value.property(QStringLiteral("action"));
        if (entry.item.type == QLatin1String("submenu")) {
            entry.children = readMenu(value.property(QStringLiteral("items")), depth + 1);
            // Copied only after the recursion returned, so each child's item already carries its
            // own subtree.
            for (const MenuEntry& child : entry.children)
                entry.item.items.append(child.item);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Follows one name per level: for ["Export", "PDF"], index 0 finds the submenu "Export" and index
// 1 the entry "PDF" in it. The result points into `entries` and is valid only while that vector
// lives unchanged.
const MenuEntry* findByPath(const std::vector<MenuEntry>& entries, const QStringList& names, int from)
{
    if (from >= names.size())
        return nullptr;
    for (const MenuEntry& entry : entries) {
        if (entry.item.name != names.at(from) || entry.item.type == QLatin1String("separator"))
            continue;
        // The last name must be a selectable entry; a path ending at a submenu chooses nothing.
        if (from == names.size() - 1)
            return entry.item.type == QLatin1String("submenu") ? nullptr : &entry;
        // The first submenu with a matching name decides; a plain entry of that name is skipped
        // while more names follow.
        if (entry.item.type == QLatin1String("submenu"))
            return findByPath(entry.children, names, from + 1);
    }
    return nullptr;
}

// Records each selectable action with its entry; separators and submenus get no pair. The stored
// pointers refer to `entries`, which must outlive `actions` and not be changed meanwhile.
void fillMenu(QMenu* menu, const std::vector<MenuEntry>& entries,
              std::vector<std::pair<QAction*, const MenuEntry*>>& actions)
{
    for (const MenuEntry& entry : entries) {
        if (entry.item.type == QLatin1String("separator")) {
            menu->addSeparator();
            continue;
        }
        if (entry.item.type == QLatin1String("submenu")) {
            // The parent menu owns the submenu, so destroying the top menu frees the whole tree.
            QMenu* sub = menu->addMenu(entry.item.name);
            sub->setEnabled(entry.item.enabled);
            fillMenu(sub, entry.children, actions);
            continue;
        }
        // A tab before the shortcut shows it right-aligned without making it active.
        const QString text = entry.item.shortcut.isEmpty()
                                 ? entry.item.name
                                 : entry.item.name + QLatin1Char('\t') + entry.item.shortcut;
        QAction* action = menu->addAction(text);
        // Checkable comes first, since the checked state takes effect only on a checkable action.
        action->setCheckable(entry.item.checkable);
        action->setChecked(entry.item.checked);
        action->setEnabled(entry.item.enabled);
        actions.emplace_back(action, &entry);
    }
}

} // namespace

QmlUserInterface::QmlUserInterface(QWidget* dialogParent, QObject* parent)
    : QObject(parent)
    , m_dialogParent(dialogParent)
{
}

// Made on first use and never deleted. It has no parent widget, so its popup menus treat x and y
// as screen coordinates.
QmlUserInterface* QmlUserInterface::fallback()
{
    static QmlUserInterface* instance = new QmlUserInterface(nullptr);
    return instance;
}

QString QmlUserInterface::openFileDialog(const QString& title, const QString& startPath,
                                         const QVariantList& filters)
{
    const UiScript::sRequest request = fileRequest(UiScript::eKind::openFile, title, startPath, filters);
    // The script's answer is returned as it stands, without checking that the file exists.
    if (UiScript* script = UiScript::current())
        return script->answerText(request);
    return runFileDialog(m_dialogParent, request, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
}

QString QmlUserInterface::saveFileDialog(const QString& title, const QString& name,
                                         const QVariantList& filters)
{
    UiScript::sRequest request = fileRequest(UiScript::eKind::saveFile, title, name, filters);
    // Set before the branch, so the script's request and the dialog's carry the same suffix.
    request.defaultSuffix = qmlui::defaultSuffix(filters);
    // A script may answer "out/report" and get "out/report.pdf" back, just as a user typing the
    // name would.
    if (UiScript* script = UiScript::current())
        return qmlui::withDefaultSuffix(script->answerText(request), request.defaultSuffix);
    return qmlui::withDefaultSuffix(
        runFileDialog(m_dialogParent, request, QFileDialog::AcceptSave, QFileDialog::AnyFile), request.defaultSuffix);
}

// The start path is always read as a folder, so it goes straight to nearestExistingFolder and not
// through startPlace.
QString QmlUserInterface::openFolderDialog(const QString& title, const QString& folder)
{
    UiScript::sRequest request;
    request.kind = UiScript::eKind::openFolder;
    request.title = title;
    request.startFolder = qmlui::nearestExistingFolder(folder);
    if (UiScript* script = UiScript::current())
        return script->answerText(request);

    const toolbox::qt::ui::ActivationKeeper keeper(m_dialogParent);
    return QFileDialog::getExistingDirectory(
        m_dialogParent, title, request.startFolder,
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

void QmlUserInterface::showErrorMessage(const QString& title, const QString& text, QQuickItem*)
{
    // Through the message boxes, so a UiScript answers it like every other box.
    toolbox::qt::ui::message_box::alert(title, text, QString(), m_dialogParent);
}

void QmlUserInterface::showInformationMessage(const QString& title, const QString& text, QQuickItem*)
{
    toolbox::qt::ui::message_box::info(title, text, QString(), m_dialogParent);
}

void QmlUserInterface::showPopupMenu(qreal x, qreal y, const QJSValue& items)
{
    const std::vector<MenuEntry> entries = readMenu(items, 0);
    // Starts undefined, which is not callable, so every path without a choice ends at the
    // isCallable() check.
    QJSValue chosen;
    if (UiScript* script = UiScript::current()) {
        UiScript::sRequest request;
        request.kind = UiScript::eKind::popupMenu;
        for (const MenuEntry& entry : entries)
            request.menu.append(entry.item);
        const QString path = script->answerText(request);
        // The answer names the entry by its path, with "/" between the levels, such as
        // "Export/PDF".
        if (const MenuEntry* entry = findByPath(entries, path.split(QLatin1Char('/')), 0)) {
            // A script cannot choose what a user could not click.
            if (entry->item.enabled)
                chosen = entry->action;
        }
    } else {
        QMenu menu(m_dialogParent);
        std::vector<std::pair<QAction*, const MenuEntry*>> actions;
        fillMenu(&menu, entries, actions);
        const QPoint local(qRound(x), qRound(y));
        // The position is relative to the hosting widget, while exec() wants screen coordinates.
        const QPoint global = m_dialogParent ? m_dialogParent->mapToGlobal(local) : local;
        // Null when the menu was dismissed, which leaves `chosen` undefined.
        if (QAction* picked = menu.exec(global)) {
            for (const auto& pair : actions) {
                if (pair.first == picked)
                    chosen = pair.second->action;
            }
        }
    }
    // Also covers an entry whose `action` is missing or no function.
    if (!chosen.isCallable())
        return;
    // Queued: the menu is gone and the QML handler that opened it has finished.
    QMetaObject::invokeMethod(
        this,
        [chosen]() mutable {
            // `chosen` was copied into the lambda because the local is gone by now. If this object
            // is destroyed first, the queued call is dropped. A script error arrives as the
            // returned value, not as a C++ exception.
            const QJSValue result = chosen.call();
            if (result.isError())
                TOOLBOX_LOG_ERROR << "A popup menu action failed: "
                                  << result.toString();
        },
        Qt::QueuedConnection);
}
