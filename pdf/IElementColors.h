#pragma once

#include "pdf/Color.h"

namespace colors {

/// The element colours of a document as the spot-colour helpers walk them: the "color" attribute
/// (not the background) of every graphics element of every page template, in document order.
/// The document model provides an implementation; the PDF layer cannot see the model classes.
class IElementColors
{
public:
    virtual ~IElementColors() = default;

    /// Number of elements.
    virtual int count() const = 0;
    /// The colour of element index (0 <= index < count()); may be empty.
    virtual pdf::ColorPtr color(int index) const = 0;
    /// Sets the colour of element index as an ordinary undoable attribute change.
    virtual void setColor(int index, const pdf::ColorPtr& color) = 0;
};

} // namespace colors
