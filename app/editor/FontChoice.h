#pragma once

#include <QString>

namespace app::editor {

// Fonts picked for text elements from what the system's font database holds. GUI thread.

// The style a text takes in `family` when it asks for `wanted`: `wanted` when the family has it;
// else the family's upright normal-weight style (neither italic, oblique nor bold per the font
// database; of several, the one the system matches for the family, else the first); else the
// family's first style; empty for a family without styles.
QString styleInFamily(const QString& family, const QString& wanted);

// The family and style of a new text element: "Courier New" where the system has it, else its
// metric twin "Liberation Mono"; the style is "Regular" or the family's upright one. A new
// element thus shows no font substitution; stored projects keep their fonts.
struct TextFont
{
    QString family;
    QString style;
};
TextFont newTextFont();

} // namespace app::editor
