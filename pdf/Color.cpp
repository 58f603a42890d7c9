/*
 * Holds a colour as a shared colour space plus its component floats, and moves it between memory,
 * a QDataStream record and base64 text. Writing goes from asQString() or an operator through
 * serialize(), and reading goes from fromQString() or an operator through deserialize(). The
 * reader builds its values in locals and takes them over only after every check has passed. A
 * failed check ends in makeInvalid(), so a half-read colour is never left behind.
 */
#include "pdf/Color.h"

#include "pdf/PdfMetaTypes.h"

#include <QByteArray>
#include <QDataStream>

#include <cmath>
#include <new>
#include <sstream>
#include <stdexcept>

namespace pdf {

namespace {

// No PDF colour has more components (DeviceN is limited to 32 colorants); a larger count in a
// record is damage, and sizing the components by it could exhaust memory.
constexpr qint32 kMaxRecordComponents = 32;

} // namespace

Color::Color() : m_colorSpace(std::make_shared<ColorSpace>()) {}

Color::Color(std::shared_ptr<ColorSpace> colorSpace, const std::vector<float>& components)
    : m_colorSpace(std::move(colorSpace))
    , m_components(components)
{
}

bool Color::isValid() const
{
    return m_colorSpace && m_colorSpace->data().isValid();
}

std::shared_ptr<Color> Color::clone() const
{
    return std::make_shared<Color>(*this);
}

bool Color::operator==(const Color& other) const
{
    // Colours that share one space object, or both have none, skip the deep comparison of the
    // space values.
    if (m_colorSpace != other.m_colorSpace) {
        if (!m_colorSpace || !other.m_colorSpace || *m_colorSpace != *other.m_colorSpace)
            return false;
    }
    if (other.m_components.size() < m_components.size())
        return false;
    for (size_t i = 0; i < m_components.size(); ++i) {
        const float a = m_components[i];
        const float b = other.m_components[i];
        // The exact test comes first because two equal infinities differ by NaN, which would fail
        // the tolerance test. For example, 0.5 matches 0.50005 but not 0.502, and a NaN component
        // matches nothing.
        if (!(a == b || std::fabs(a - b) < 1e-4f))
            return false;
    }
    return true;
}

std::string Color::debugString() const
{
    std::ostringstream out;
    out << "Color: ";
    // info() throws for a value it cannot parse, and a null pointer is turned into the same kind
    // of exception, so both cases print "<invalid>" and the components still follow.
    try {
        if (!m_colorSpace)
            throw std::runtime_error("no colour space");
        out << m_colorSpace->info()->typeName();
    } catch (const std::exception&) {
        out << "<invalid>";
    }
    out << " [";
    for (size_t i = 0; i < m_components.size(); ++i)
        out << (i ? ", " : "") << m_components[i];
    out << "]";
    return out.str();
}

void Color::serialize(QDataStream& stream) const
{
    // The space travels as a QVariant that can hold the program's own types, which Qt can stream
    // only once they are registered. deserialize() needs the same step.
    registerMetaTypes();
    stream << qint16(1) << qint16(0);
    stream << m_colorSpace;
    stream << qint32(m_components.size());
    for (float component : m_components)
        stream << component;
}

void Color::deserialize(QDataStream& stream)
{
    registerMetaTypes();
    qint16 leading = 0;
    qint16 second = 0;
    stream >> leading >> second;

    std::shared_ptr<ColorSpace> colorSpace;
    try {
        stream >> colorSpace;
    } catch (const std::bad_alloc&) {
        // Qt reserves a list by its stored count before reading it.
        stream.setStatus(QDataStream::ReadCorruptData);
        makeInvalid();
        return;
    }

    qint32 count = 0;
    stream >> count;
    // This must come before the vector is sized: a count of -1 would become a huge size_t. The
    // status is tested first so that an earlier read error is kept.
    if (stream.status() == QDataStream::Ok && (count < 0 || count > kMaxRecordComponents))
        stream.setStatus(QDataStream::ReadCorruptData);
    if (stream.status() != QDataStream::Ok) {
        makeInvalid();
        return;
    }

    std::vector<float> components(size_t(count), 0.0f);
    for (float& component : components)
        stream >> component;
    // Catches a record that ends among its components, for example one with a count of 4 but data
    // for only 2.
    if (stream.status() != QDataStream::Ok) {
        makeInvalid();
        return;
    }

    // Parse the space now, so that a damaged value never reaches the users of the colour; this
    // also fills the info cache before the colour can be shared between threads.
    try {
        const auto info = colorSpace->info();
        if (info->type() == eColorSpaceType::Separation)
            info->separationName();
    } catch (const std::exception&) {
        // An invalid colour written by serialize() also ends here, because info() refuses a null
        // value. The stream status stays Ok in this case.
        makeInvalid();
        return;
    }

    m_colorSpace = std::move(colorSpace);
    m_components = std::move(components);
}

void Color::makeInvalid()
{
    m_colorSpace = std::make_shared<ColorSpace>();
    m_components.clear();
}

QString Color::asQString(std::shared_ptr<Color> color)
{
    if (!color)
        return QString();
    QByteArray bytes;
    {
        // The inner block ends the stream before the bytes are encoded.
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        color->serialize(stream);
    }
    return QString::fromLatin1(bytes.toBase64());
}

std::shared_ptr<Color> Color::fromQString(const QString& text)
{
    // Empty text gives no bytes, so the first read fails and deserialize() leaves the colour
    // invalid.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    auto color = std::make_shared<Color>();
    QDataStream stream(bytes);
    color->deserialize(stream);
    return color;
}

QDataStream& operator<<(QDataStream& stream, const Color& color)
{
    color.serialize(stream);
    return stream;
}

QDataStream& operator<<(QDataStream& stream, const ColorPtr& color)
{
    if (color)
        color->serialize(stream);
    else
        Color().serialize(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, Color& color)
{
    color.deserialize(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, ColorPtr& color)
{
    if (!color)
        color = std::make_shared<Color>();
    color->deserialize(stream);
    return stream;
}

} // namespace pdf
