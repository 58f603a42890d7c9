#pragma once

#include "ProgramFixture.h"

#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "pdf/Color.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace app::model {
class TextElement;
class ImageElement;
}

namespace generationui {

// A colour map as QML passes it.
QVariantMap colorMap(const QString& type, const QVariantList& components, const QString& spot = QString());
pdf::ColorPtr color(const QString& type, const QVariantList& components, const QString& spot = QString());
// Type, components and spot name of a colour, for comparisons.
QVariantMap describe(const pdf::ColorPtr& color);

// Projects made by the tests on the program's controller: `pages` page templates of 200 x 100 pt,
// a table and elements.
class ProjectTest : public shelltest::ProgramTest
{
protected:
    std::shared_ptr<app::model::DocumentModel> model() const;
    void openProject(int pages);
    std::shared_ptr<app::model::PageTemplate> page(int index) const;
    // Header row first.
    void setRows(const QList<QStringList>& rows);
    std::shared_ptr<app::model::TextElement> addText(int page, const QString& column, double x = 50, double y = 50);
    std::shared_ptr<app::model::ImageElement> addImage(int page, const QString& column, const QString& folder);
};

// The same on the program's main window, with a stand-in for the editor page ("mockPage"):
// it records the calls the popups make of their caller and answers them as the page does.
class WindowProjectTest : public shelltest::WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<app::model::DocumentModel> model() const;
    void openProject(int pages);
    std::shared_ptr<app::model::PageTemplate> page(int index) const;
    void setRows(const QList<QStringList>& rows);
    std::shared_ptr<app::model::TextElement> addText(int page, const QString& column, double x = 50, double y = 50);
    std::shared_ptr<app::model::ImageElement> addImage(int page, const QString& column, const QString& folder);

    // Found anywhere in the window, popups included (they live in the window's overlay).
    QQuickItem* item(const QString& objectName) const;
    bool has(const QString& objectName) const;

    // After the popups' fade-in.
    void screenshot(const QString& name);

    // Makes the stand-in page (after a project is open).
    QObject* mockPage();
    // Shows a popup through the scene's queue; `params` is JavaScript evaluated in the scene
    // (the stand-in is `mockPage`).
    void showPopup(const QString& file, const QString& params);
    // Whether no popup is shown or waiting.
    bool popupsIdle();
    bool waitForPopupsIdle(int timeoutMs = 5000);
    // Types into a text field (or the number entry of a numeric field) and presses Return.
    void typeInto(QQuickItem* field, const QString& text);
    // The number entry inside a numeric field.
    QQuickItem* entryOf(const QString& fieldName);
    void pressKey(Qt::Key key);
    void doubleClick(QQuickItem* target);

private:
    QObject* m_page = nullptr;
};

} // namespace generationui
