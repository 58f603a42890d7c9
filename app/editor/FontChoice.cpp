#include "app/editor/FontChoice.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace app::editor {

QString styleInFamily(const QString& family, const QString& wanted)
{
    const QFontDatabase database;
    const QStringList styles = database.styles(family);
    if (styles.contains(wanted))
        return wanted;
    QStringList upright;
    for (const QString& style : styles) {
        // The database's italic flag misses oblique faces; the face's own style names them.
        if (!database.italic(family, style) && !database.bold(family, style) &&
            database.weight(family, style) == QFont::Normal &&
            database.font(family, style, 12).style() == QFont::StyleNormal)
            upright << style;
    }
    if (upright.isEmpty())
        return styles.value(0);
    // A family may hold several upright faces ("Condensed" beside "Book"): the one the system
    // gives for the plain family is its regular face.
    QFont plain(family);
    plain.setStyle(QFont::StyleNormal);
    plain.setWeight(QFont::Normal);
    const QString matched = QFontInfo(plain).styleName();
    return upright.contains(matched) ? matched : upright.first();
}

TextFont newTextFont()
{
    const QString courier = QStringLiteral("Courier New");
    const QString regular = QStringLiteral("Regular");
    const QString family = QFontDatabase().hasFamily(courier) ? courier : QStringLiteral("Liberation Mono");
    const QString style = styleInFamily(family, regular);
    return {family, style.isEmpty() ? regular : style};
}

} // namespace app::editor
