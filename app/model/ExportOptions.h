#pragma once

#include "toolbox/paper/MultiUnit.h"
#include "toolbox/qt/model/DataStore.h"

namespace app::model {

// Settings of generation: N-up grid, gaps and margins, and the range of rows to export. Values
// beyond the bounds are stored as the nearest bound; gaps and margins lie within 0 to 1000 pt
// (a negative gap would overlap the pages, which the sheet layout cannot express).
class ExportOptions : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(bool multipleCopies READ multipleCopies WRITE setMultipleCopies NOTIFY multipleCopiesChanged)
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(toolbox::paper::universal_t gapsHorizontal READ gapsHorizontal WRITE setGapsHorizontal NOTIFY gapsHorizontalChanged)
    Q_PROPERTY(toolbox::paper::universal_t gapsVertical READ gapsVertical WRITE setGapsVertical NOTIFY gapsVerticalChanged)
    Q_PROPERTY(toolbox::paper::universal_t marginLeft READ marginLeft WRITE setMarginLeft NOTIFY marginLeftChanged)
    Q_PROPERTY(toolbox::paper::universal_t marginTop READ marginTop WRITE setMarginTop NOTIFY marginTopChanged)
    Q_PROPERTY(toolbox::paper::universal_t marginRight READ marginRight WRITE setMarginRight NOTIFY marginRightChanged)
    Q_PROPERTY(toolbox::paper::universal_t marginBottom READ marginBottom WRITE setMarginBottom NOTIFY marginBottomChanged)
    Q_PROPERTY(bool partialExport READ partialExport WRITE setPartialExport NOTIFY partialExportChanged)
    Q_PROPERTY(int firstRow READ firstRow WRITE setFirstRow NOTIFY firstRowChanged)
    Q_PROPERTY(int numRows READ numRows WRITE setNumRows NOTIFY numRowsChanged)

public:
    Q_INVOKABLE explicit ExportOptions(toolbox::qt::model::Document* document);

    // A copy made in the detached document, owned by the QML engine; records no undo.
    Q_INVOKABLE app::model::ExportOptions* clone();
    // Takes over every value of `opts` as a document read does: no undo command.
    Q_INVOKABLE void update(app::model::ExportOptions* opts);

    bool multipleCopies() const;
    void setMultipleCopies(bool value);
    int rows() const;
    void setRows(int value);
    int columns() const;
    void setColumns(int value);
    toolbox::paper::universal_t gapsHorizontal() const;
    void setGapsHorizontal(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t gapsVertical() const;
    void setGapsVertical(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t marginLeft() const;
    void setMarginLeft(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t marginTop() const;
    void setMarginTop(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t marginRight() const;
    void setMarginRight(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t marginBottom() const;
    void setMarginBottom(const toolbox::paper::universal_t& value);
    bool partialExport() const;
    void setPartialExport(bool value);
    int firstRow() const;
    void setFirstRow(int value);
    int numRows() const;
    void setNumRows(int value);

signals:
    void multipleCopiesChanged();
    void rowsChanged();
    void columnsChanged();
    void gapsHorizontalChanged();
    void gapsVerticalChanged();
    void marginLeftChanged();
    void marginTopChanged();
    void marginRightChanged();
    void marginBottomChanged();
    void partialExportChanged();
    void firstRowChanged();
    void numRowsChanged();
};

// Settings of the editor's cloning of elements in a grid; made in the detached document.
class CloningOptions : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(toolbox::paper::universal_t offsetHorizontal READ offsetHorizontal WRITE setOffsetHorizontal NOTIFY offsetHorizontalChanged)
    Q_PROPERTY(toolbox::paper::universal_t offsetVertical READ offsetVertical WRITE setOffsetVertical NOTIFY offsetVerticalChanged)

public:
    Q_INVOKABLE explicit CloningOptions(toolbox::qt::model::Document* document);

    int columns() const;
    void setColumns(int value);
    int rows() const;
    void setRows(int value);
    toolbox::paper::universal_t offsetHorizontal() const;
    void setOffsetHorizontal(const toolbox::paper::universal_t& value);
    toolbox::paper::universal_t offsetVertical() const;
    void setOffsetVertical(const toolbox::paper::universal_t& value);

signals:
    void columnsChanged();
    void rowsChanged();
    void offsetHorizontalChanged();
    void offsetVerticalChanged();
};

} // namespace app::model
