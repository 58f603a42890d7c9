#include "UserInterface/QmlWidget.h"

#include "UserInterface/QmlUserInterface.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQml>

#include <mutex>

namespace {

constexpr const char* userInterfaceProperty = "stubcraftUserInterface";

QObject* provideUserInterface(QQmlEngine* engine, QJSEngine*)
{
    QObject* ui = engine->property(userInterfaceProperty).value<QObject*>();
    if (!ui)
        ui = QmlUserInterface::fallback();
    // The program keeps it: the engine must not delete it when it ends.
    QQmlEngine::setObjectOwnership(ui, QQmlEngine::CppOwnership);
    return ui;
}

} // namespace

// Outside any namespace, as the resource initialiser requires.
static void initControlModuleResources()
{
    Q_INIT_RESOURCE(PellmarUI);
}

void installControlModules(QQmlEngine* engine)
{
    static std::once_flag once;
    std::call_once(once, [] {
        initControlModuleResources();
        // The controls' look is ours, never chosen by the environment.
        QQuickStyle::setStyle(QStringLiteral("Default"));
        // One registration serves 2.0 and 2.1; a second one would hand the object to an
        // engine twice.
        qmlRegisterSingletonType<QmlUserInterface>("PellmarUI", 2, 0, "Ui", provideUserInterface);
    });
    if (engine && !engine->importPathList().contains(QmlWidget::moduleImportPath()))
        engine->addImportPath(QmlWidget::moduleImportPath());
}

QString QmlWidget::moduleImportPath()
{
    return QStringLiteral("qrc:/modules");
}

QmlWidget::QmlWidget(QObject* parent, QWidget* parentWidget)
    : QQuickWidget(parentWidget)
{
    if (!parentWidget && parent)
        connect(parent, &QObject::destroyed, this, &QObject::deleteLater);
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The engine first: children go in the order they were made, so the service outlives it.
    QQmlEngine* const qmlEngine = engine();
    m_userInterface = new QmlUserInterface(this, this);
    qmlEngine->setProperty(userInterfaceProperty, QVariant::fromValue<QObject*>(m_userInterface));
    installControlModules(qmlEngine);
}

QmlWidget::~QmlWidget() = default;
