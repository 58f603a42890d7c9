#pragma once

#include "OutlineTestSupport.h"
#include "app/generation/PageElementsSnapshot.h"

#include <QList>
#include <QStringList>

#include <memory>

#include <ostream>

// Problem lists printed as text when an expectation fails.
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace app::model {
class ImageElement;
class PageTemplate;
class StringTable;
} // namespace app::model

namespace evaltest {

// Started before the project's own artwork services, which give them back when they go.
struct ServicesStarted
{
    ServicesStarted();
};

// A project of one `width` x `height` pt page template and a table, with the PDF services
// started for image elements.
struct PageFixture : ServicesStarted, outlinetest::ElementFixture
{
    explicit PageFixture(double width = 400, double height = 400);

    // Header then data rows, stored as given.
    void setRows(const QList<QStringList>& rows);
    // Appended to the page template; column "A", position (x, y) pt.
    std::shared_ptr<app::model::TextElement> addText(double x, double y);
    std::shared_ptr<app::model::ImageElement> addImage(double x, double y, const QString& folder);

    app::editor::PageElementsSnapshot evaluate(int row);

    std::shared_ptr<app::model::PageTemplate> page;
    std::shared_ptr<app::model::StringTable> table;
};

void setPosition(app::model::GraphicsElement& element, double x, double y);

// A PDF of one `width` x `height` pt page written to a temporary file; its path.
QString pdfFile(const QString& name, double width, double height);

} // namespace evaltest
