/*
 * Keeps a list of GS1 elements, checks and repairs their values by the pattern the AI table gives,
 * and joins them into the strings for print and for libzint. The stored items are shared state:
 * setGS1Items() and Validate() both rewrite their statuses, while the element strings repair
 * values on the fly and leave the items alone. Validate() ends with makeError(), through which a
 * derived generator runs a real encode.
 */
#include "barcodes/gs1/BaseGS1Data.h"

#include "barcodes/ValidationResult.h"
#include "barcodes/ZintBridge.h"
#include "barcodes/gs1/GS1Table.h"

namespace BarcodesLib {

BaseGS1Data::~BaseGS1Data() = default;

int BaseGS1Data::validateElement(const std::string& ai, const std::string& value)
{
    // An entirely blank element passes, so it must be caught before the table lookup.
    if (ai.empty() && value.empty())
        return ValidationResult::Valid;
    const gs1::Element element = gs1::element(ai);
    // An empty pattern marks an AI the table does not have; this is tested before the value, so an
    // unknown AI without a value is reported as unsupported.
    if (element.pattern.empty())
        return ValidationResult::UnsupportedAppId;
    if (value.empty())
        return ValidationResult::NotEnoughData;
    return gs1::matchPattern(value, element.pattern);
}

std::string BaseGS1Data::fixElement(const std::string& ai, const std::string& value)
{
    return gs1::fixByPattern(value, gs1::element(ai).pattern);
}

std::vector<GS1Item> BaseGS1Data::gs1Items() const
{
    return m_items;
}

void BaseGS1Data::setGS1Items(const std::vector<GS1Item>& items)
{
    if (&items != &m_items)
        m_items = items;
    for (GS1Item& item : m_items)
        item.status = validateElement(item.ai, item.value);
}

int BaseGS1Data::Validate() const
{
    if (m_items.empty())
        return ValidationResult::NotEnoughData;
    // Every status is refreshed before the next loop may return, so items after the first failing
    // one are up to date too. Direction is irrelevant here, as each status depends on its own item
    // alone.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        it->status = validateElement(it->ai, it->value);
    for (const GS1Item& item : m_items) {
        if (item.status != ValidationResult::Valid)
            return item.status;
    }
    const int code = makeError();
    const int mapped = zint2validationResult(code);
    // A memory error maps to no result of its own, yet nothing is drawn.
    if (mapped == ValidationResult::Valid && code != 0)
        return ValidationResult::InvalidEncoding;
    return mapped;
}

void BaseGS1Data::Fix()
{
    for (GS1Item& item : m_items)
        item.value = fixElement(item.ai, item.value);
}

std::string BaseGS1Data::fixedMainText() const
{
    return simpleText();
}

std::string BaseGS1Data::simpleText() const
{
    return elementString('(', ')');
}

std::string BaseGS1Data::encoderText() const
{
    // libzint reads square brackets as AI marks by default, which leaves parentheses inside a
    // value as data.
    return elementString('[', ']');
}

std::string BaseGS1Data::elementString(char open, char close) const
{
    std::string text;
    for (const GS1Item& item : m_items) {
        if (item.ai.empty() || item.value.empty())
            continue;
        const gs1::Element element = gs1::element(item.ai);
        if (element.pattern.empty())
            continue;
        text += open;
        text += item.ai;
        text += close;
        // With values their patterns leave unchanged, AI 17 with 140704 and AI 10 with AB-123 give
        // "(17)140704(10)AB-123".
        text += gs1::fixByPattern(item.value, element.pattern);
    }
    return text;
}

} // namespace BarcodesLib
