/*
 * Declares an element whose font, size, underline, leading and line mode are visible to Qt's
 * property system but live in the inherited data store, not in plain members. Each accessor pair
 * works on one named entry; the private references serve the getters.
 */
#pragma once

#include "app/model/PathElementBase.h"

namespace app::model {

// A text in one font, style and size; the cell's text broken into lines by lineMode.
class TextElement : public PathElementBase
{
    Q_OBJECT
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QString fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(bool underline READ underline WRITE setUnderline NOTIFY underlineChanged)
    Q_PROPERTY(bool overrideLeading READ overrideLeading WRITE setOverrideLeading NOTIFY overrideLeadingChanged)
    Q_PROPERTY(double leading READ leading WRITE setLeading NOTIFY leadingChanged)
    Q_PROPERTY(app::model::TextElement::LineMode lineMode READ lineMode WRITE setLineMode NOTIFY lineModeChanged)

public:
    // The numbers are spelled out so that a new mode does not shift the others. Code that passes a
    // mode as a number depends on them, and each has to fit in a quint8.
    enum LineMode : quint8 { Singleline = 0, Multiline = 1, MultilineWrapped = 2 };
    Q_ENUM(LineMode)

    Q_INVOKABLE explicit TextElement(toolbox::qt::model::Document* document);

    QString fontFamily() const;
    void setFontFamily(const QString& value);
    QString fontStyle() const;
    void setFontStyle(const QString& value);
    double size() const;
    void setSize(double value);
    bool underline() const;
    void setUnderline(bool value);
    // Independent of leading(): neither setter writes the other's entry, so a leading value is
    // kept while this flag is false.
    bool overrideLeading() const;
    void setOverrideLeading(bool value);
    double leading() const;
    void setLeading(double value);
    LineMode lineMode() const;
    void setLineMode(LineMode value);

signals:
    // The change signals carry no value; a receiver calls the matching getter for the new one.
    void fontFamilyChanged();
    void fontStyleChanged();
    void sizeChanged();
    void underlineChanged();
    void overrideLeadingChanged();
    void leadingChanged();
    void lineModeChanged();

private:
    // These initializers run after the base constructor but before the constructor's body, so each
    // reference is tied to its name before that name is registered. A getter is of use only once
    // the registration has run.
    toolbox::qt::model::DataPropertyRef fontFamilyRef{this, "fontFamily"};
    toolbox::qt::model::DataPropertyRef fontStyleRef{this, "fontStyle"};
    toolbox::qt::model::DataPropertyRef sizeRef{this, "size"};
    toolbox::qt::model::DataPropertyRef underlineRef{this, "underline"};
    toolbox::qt::model::DataPropertyRef overrideLeadingRef{this, "overrideLeading"};
    toolbox::qt::model::DataPropertyRef leadingRef{this, "leading"};
    toolbox::qt::model::DataPropertyRef lineModeRef{this, "lineMode"};
};

} // namespace app::model
