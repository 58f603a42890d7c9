#pragma once

#include <QQuickWidget>

class QQmlEngine;
class QmlUserInterface;

// The widget that hosts the QML scene: a QQuickWidget whose root item follows the widget's
// size and whose engine finds the control modules "PellmarUI" 2.0/2.1 and
// "PellmarUI.Composite" 2.1. The engine's singleton `Ui` is this widget's QmlUserInterface.
//
// `parentWidget` is the widget parent; without one, the widget ends with `parent`.
class QmlWidget : public QQuickWidget
{
    Q_OBJECT
public:
    QmlWidget(QObject* parent, QWidget* parentWidget);
    ~QmlWidget() override;

    // Owned by the widget; it outlives the widget's engine.
    QmlUserInterface* qmlUserInterface() const { return m_userInterface; }

    // The import path of the control modules, for engines made elsewhere.
    static QString moduleImportPath();

private:
    QmlUserInterface* m_userInterface = nullptr;
};

// Registers the C++ parts of the control modules (the singleton `Ui`) with QML and makes
// `engine` find the modules. Idempotent for the registration; safe for any number of engines.
void installControlModules(QQmlEngine* engine);
