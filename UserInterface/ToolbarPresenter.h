#pragma once

#include <QObject>

// The selected tab of a toolbar with four tabs, always 0 to 3.
class ToolbarPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)

public:
    static constexpr int tabCount = 4;

    explicit ToolbarPresenter(QObject* parent = nullptr);

    int currentTab() const { return m_currentTab; }
    // Clamps to 0..3; emits currentTabChanged only when the clamped value is new.
    void setCurrentTab(int tab);

signals:
    void currentTabChanged();

private:
    int m_currentTab = 0;
};
