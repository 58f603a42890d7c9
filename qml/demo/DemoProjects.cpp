#include "qml/demo/DemoProjects.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace. A static library's resources are
// registered only when something refers to them, so this is that reference.
static void initDemoResource()
{
    Q_INIT_RESOURCE(demo);
}

namespace app::demo {

void registerDemoResources()
{
    static std::once_flag once;
    std::call_once(once, initDemoResource);
}

QVariantList demoProjects()
{
    registerDemoResources();
    const QDir folder(QStringLiteral(":/demo/"));
    QStringList names = folder.entryList({QStringLiteral("*.stubcraft")}, QDir::Files | QDir::NoDotAndDotDot,
                                         QDir::Name | QDir::LocaleAware);
    // The locale's order may differ between machines; the list shown must not.
    std::sort(names.begin(), names.end());

    QVariantList projects;
    for (const QString& name : qAsConst(names)) {
        const QFileInfo project(folder, name);
        projects << QVariantMap{
            {QStringLiteral("project"), QDir::toNativeSeparators(project.absoluteFilePath())},
            {QStringLiteral("preview"),
             QDir::toNativeSeparators(folder.absoluteFilePath(QStringLiteral("%1.png").arg(project.completeBaseName())))},
        };
    }
    return projects;
}

} // namespace app::demo
