#pragma once

#include "ProgramFixture.h"

#include "app/model/DocumentModel.h"
#include "app/model/GraphicsElement.h"
#include "app/model/PageTemplate.h"
#include "pdf/Color.h"

#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <set>
#include <utility>

namespace app::editor {
class Item;
}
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
// The pages of a PDF file as qpdf counts them; -1 when it cannot.
int pdfPages(const QString& path);

// The open project's model and its parts, made by the tests.
std::shared_ptr<app::model::DocumentModel> openModel();
std::shared_ptr<app::model::PageTemplate> pageAt(int index);
std::shared_ptr<app::model::TextElement> appendText(int page, const QString& column, double x, double y);
std::shared_ptr<app::model::ImageElement> appendImage(int page, const QString& column, const QString& folder);
void setTableRows(const QList<QStringList>& rows);
// Where each element of a page stands from its first one, in hundredths of a centimetre.
std::set<std::pair<long, long>> offsetsFromFirst(int page);

// Centimetres as the measurement unit while it lives, the previous unit after.
class CentimetreUnits
{
public:
    CentimetreUnits();
    ~CentimetreUnits();
    CentimetreUnits(const CentimetreUnits&) = delete;
    CentimetreUnits& operator=(const CentimetreUnits&) = delete;

private:
    QString m_previous;
};

// Projects made by the tests on the program's controller: `pages` page templates of 200 x 100 pt,
// a table and elements.
template <typename Base>
class ProjectOn : public Base
{
protected:
    std::shared_ptr<app::model::DocumentModel> model() const { return openModel(); }
    void openProject(int pages)
    {
        ASSERT_TRUE(this->app().loadFile(this->pdf(QStringLiteral("Artwork.pdf"), pages)));
        this->settle();
    }
    std::shared_ptr<app::model::PageTemplate> page(int index) const { return pageAt(index); }
    // Header row first.
    void setRows(const QList<QStringList>& rows) { setTableRows(rows); }
    std::shared_ptr<app::model::TextElement> addText(int page, const QString& column, double x = 50, double y = 50)
    {
        return appendText(page, column, x, y);
    }
    std::shared_ptr<app::model::ImageElement> addImage(int page, const QString& column, const QString& folder)
    {
        return appendImage(page, column, folder);
    }
};

using ProjectTest = ProjectOn<shelltest::ProgramTest>;

// The same on the program's main window, with a stand-in for the editor page ("mockPage"):
// it records the calls the popups make of their caller and answers them as the page does.
class WindowProjectTest : public ProjectOn<shelltest::WindowTest>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the stand-in page (after a project is open).
    QObject* mockPage();
    // Shows a popup through the scene's queue and waits until it is open; `params` is JavaScript
    // evaluated in the scene (the stand-in is `mockPage`).
    void showPopup(const QString& file, const QString& params);
    // The shown popup has ended its fade-in.
    ::testing::AssertionResult waitForPopupOpen();
    // Types into a text field (or the number entry of a numeric field) and presses Return.
    void typeInto(QQuickItem* field, const QString& text);
    // The number entry inside a numeric field.
    QQuickItem* entryOf(const QString& fieldName);
    void pressKey(Qt::Key key);
    void doubleClick(QQuickItem* target);

private:
    QObject* m_page = nullptr;
};

// The same with the program's own editor page over the project.
class EditorPageProjectTest : public WindowProjectTest
{
protected:
    // Opens a project of `pages` page templates and waits until the page's editor shows it.
    void openOnPage(int pages);
    app::editor::Item* editor() const;
    // Selects the element of that index on the editor's current page.
    void select(int index);
    // Scrolls the right panel until `target` is in view.
    void reveal(QQuickItem* target);
    void rightClick(const QPointF& editorPoint);
};

} // namespace generationui
