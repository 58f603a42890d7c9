/*
 * Declares the page element that shows a file, extending GraphicsElement with a folder, a fit mode
 * and a flag for empty paths, each backed by a named entry in the inherited property store.
 */
#pragma once

#include "app/model/GraphicsElement.h"

namespace app::model {

// A placed PDF, AI or JPEG file whose name is the cell's text, looked up in `folder`.
class ImageElement : public GraphicsElement
{
    Q_OBJECT
    Q_PROPERTY(bool allowEmptyPaths READ allowEmptyPaths WRITE setAllowEmptyPaths NOTIFY allowEmptyPathsChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(app::model::ImageElement::FitMode fit READ fit WRITE setFit NOTIFY fitChanged)

public:
    // None also exists in the BackgroundMode of the base class. Inside this class the plain name
    // means the FitMode value, so the other has to be written GraphicsElement::None.
    enum FitMode : quint8 { None = 0, FitProportional = 1, FitVertical = 2, FitHorizontal = 3, FitStretch = 4 };
    Q_ENUM(FitMode)

    Q_INVOKABLE explicit ImageElement(toolbox::qt::model::Document* document);

    bool allowEmptyPaths() const;
    void setAllowEmptyPaths(bool value);
    QString folder() const;
    void setFolder(const QString& value);
    FitMode fit() const;
    void setFit(FitMode value);

signals:
    void allowEmptyPathsChanged();
    void folderChanged();
    void fitChanged();

private:
    toolbox::qt::model::DataPropertyRef allowEmptyPathsRef{this, "allowEmptyPaths"};
    toolbox::qt::model::DataPropertyRef folderRef{this, "folder"};
    toolbox::qt::model::DataPropertyRef fitRef{this, "fit"};
};

} // namespace app::model
