#pragma once

#include <QList>
#include <QMainWindow>
#include <QQmlError>

#include <memory>

class MainMenu;
class QmlWidget;

// The application's one top-level window: the QML scene ("qrc:/qml/MainWindow.qml", with the
// QML controller as `app`) as its central widget and the main menu on its bar. It shows the
// project in its title, keeps its geometry between runs, runs the controller's start-up on its
// first show, and does not close while work runs or unsaved changes would be lost.
// GUI thread only.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(MainMenu* menu READ menu CONSTANT)

public:
    MainWindow();
    ~MainWindow() override;

    // Builds the menu and the scene once; later calls do nothing.
    void setupUi();
    // Title "<project> — Stubcraft" with the modified mark, and the file path of a named project.
    void updateTitle();
    MainMenu* menu() const { return m_menu.get(); }
    QmlWidget* qmlWidget() const { return m_qmlWidget; }
    // Restores a minimised window, raises and activates it, and asks for the user's attention.
    void bringToFront();

    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 600;

public slots:
    void onEngineWarning(const QList<QQmlError>& warnings);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QmlWidget* m_qmlWidget = nullptr;
    std::shared_ptr<MainMenu> m_menu;
    bool m_firstShowDone = false;
};
