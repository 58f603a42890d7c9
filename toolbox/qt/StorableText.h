#pragma once

#include <QString>
#include <QVariant>

namespace toolbox::qt {

// The characters a project file can hold (XML 1.0): tab, LF, CR, U+0020 to U+D7FF, U+E000 to
// U+FFFD and paired surrogates. The writer refuses any other, the readers clean them away; one
// rule for both, so that what is read always saves.

// Index of the first character outside that set (an unpaired surrogate counts); -1 when none.
int firstUnstorable(const QString& text);

inline bool isStorable(const QString& text)
{
    return firstUnstorable(text) < 0;
}

// The text as a project file can hold it: vertical tab and form feed become a line feed; the
// other characters outside the set are removed. Returns whether anything changed.
bool makeStorable(QString& text);

// Whether every leaf inside the value, at any depth, is storable as the text the writer writes
// for it (byte arrays aside), and with `keys` every map key too.
bool isStorableDeep(const QVariant& value, bool keys = true);

// makeStorable for every text leaf at any depth (keys are left alone: a key that is no XML
// name is refused when saving). Returns how many leaves changed; `firstPath` gets the first
// one's key path ("a.b[2].c") when it was empty.
int makeStorableDeep(QVariant& value, QString& firstPath, const QString& path = QString());

} // namespace toolbox::qt
