/*
 * Exercises a generator that turns a book number, a 978 or 979 prefix and a price into a 13-digit
 * EAN text and an add-on. The getters eanMainText() and eanAddonText() give repaired digits even
 * for bad input, Validate() reports what is wrong with it, and Fix() writes repaired values back
 * into the settings. Integer settings are indexes into the comma-separated lists the generator
 * returns. One test switches the process-wide locale through a guard object to show that price
 * reading does not depend on it.
 */
#include "barcodes/generators/ISBN13Generator.h"

#include "barcodes/IAddonText.h"
#include "barcodes/IMainText.h"
#include "barcodes/ValidationResult.h"
#include "barcodes/generators/EanUpcLayout.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>

using namespace BarcodesLib;

namespace {

// The values are indexes into the priceTypes() list and are passed to setPriceType() as int, so
// the order must match that list. They are not the add-on's lead digit: Australia is 4 here but
// leads with 3.
enum PriceType { None, USA, UK0, UK1, Australia, NewZealand, Canada, Custom };

// Switches the C and C++ locales of the process to German (decimal comma), as the application's
// Qt start-up switches the C locale to the user's; the locale is compiled into a temporary
// directory, since the machine may have none installed. Puts the old locales back when it ends.
class GermanLocale
{
public:
    // The old C locale is queried with a null argument and copied at once, since a later
    // setlocale() may overwrite the returned string. A failing step returns early with m_active
    // false; the object is still complete, so its destructor restores both locales.
    GermanLocale()
        : m_oldC(std::setlocale(LC_ALL, nullptr))
    {
        // The last path component must equal the locale name requested below, as the C library
        // looks for that name under LOCPATH.
        const QString path = m_dir.filePath(QStringLiteral("de_DE.UTF-8"));
        if (QProcess::execute(QStringLiteral("localedef"),
                              {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                               QStringLiteral("UTF-8"), path})
            != 0)
            return;
        // Has to be set before setlocale(), which consults the variable at the time of the call.
        setenv("LOCPATH", m_dir.path().toLocal8Bit().constData(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return;
        try {
            std::locale::global(std::locale("de_DE.UTF-8"));
        } catch (const std::runtime_error&) {
            return;
        }
        m_active = true;
    }
    // The body runs before the members are destroyed, so the temporary directory still exists
    // while the locales are put back.
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_oldC.c_str());
        std::locale::global(m_oldCpp);
        unsetenv("LOCPATH");
    }
    bool active() const { return m_active; }

private:
    QTemporaryDir m_dir;
    std::string m_oldC;
    // Default construction copies the global C++ locale of that moment, which is still the old one
    // because members are initialised before the constructor body runs.
    std::locale m_oldCpp;
    bool m_active = false;
};

} // namespace

TEST(ISBN13Generator, StartsWithItsSampleAndDefaults)
{
    ISBN13Generator g;
    EXPECT_EQ(g.mainText(), "123456789");
    // Prefix 0 is 978, text type 2 is the ISBN-13: [ISBN] entry and format 0 is ###-##########;
    // together they give the isbnText() expected below.
    EXPECT_EQ(g.prefix(), 0);
    EXPECT_EQ(g.textType(), 2);
    EXPECT_EQ(g.formatType(), 0);
    EXPECT_EQ(g.priceType(), USA);
    EXPECT_EQ(g.price(), "10");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    EXPECT_EQ(g.eanMainText(), "9781234567897");
    EXPECT_EQ(g.fixedMainText(), "9781234567897");
    EXPECT_EQ(g.eanAddonText(), "51000");
    EXPECT_EQ(g.fixedAddonText(), "51000");
    EXPECT_EQ(g.isbnText(), "ISBN-13: 978-1234567897");
    EXPECT_EQ(g.prefixes(), "978,979");
    EXPECT_EQ(g.priceTypes(), "None,USA,UK (0),UK (1),Australia,New Zealand,Canada,Custom");
    EXPECT_EQ(g.textTypes(), ",ISBN 13: [ISBN],ISBN-13: [ISBN],ISBN: [ISBN],ISBN [ISBN]");
    EXPECT_EQ(g.formatTypes(), "###-##########,###-#-####-####-#,###-#-##-######-#,###-#-###-#####-#,"
                               "###-#-#######-#-#,###-#-######-##-#,###-#-#####-###-#,###-##-#####-##-#,"
                               "###-###-###-###-#");
    // The EAN-13 layout's values.
    EXPECT_EQ(g.lineWidth(), 0.33);
    EXPECT_EQ(g.lineHeight(), 22.85);
    EXPECT_EQ(g.distanceToAddon(), 7);
    EXPECT_EQ(g.humanReadableTextSize(), 8);
    EXPECT_STREQ(ISBN13Generator::uniqueId(), "isbn-13");
    EXPECT_STREQ(ISBN13Generator::uniqueName(), "ISBN-13");

    std::shared_ptr<IGenerator> base = std::make_shared<ISBN13Generator>();
    EXPECT_NE(dynamic_cast<IPropertiesISBN*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IFix*>(base.get()), nullptr);
    EXPECT_NE(dynamic_cast<IDistanceToAddon*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IMainText*>(base.get()), nullptr);
    EXPECT_EQ(dynamic_cast<IAddonText*>(base.get()), nullptr);
}

TEST(ISBN13Generator, ValidatesAndRepairsTheBookNumber)
{
    // eanMainText() takes the first nine digits, pads with zeros and computes the check digit:
    // 12345678 becomes 978, 123456780 and 4. It does not look for a prefix in the text, so
    // 9791234567896 under 978 gives 9789791234566. Fix() does recognise the prefix, moves it to
    // the index and keeps 1234567896. Nine or fewer digits are repaired to nine, longer texts to
    // ten with a correct check digit. A wrong symbol is reported before a wrong length, as 1-2
    // shows.
    const struct {
        const char* name;
        int prefix;
        std::string text;
        int result;
        std::string digits;  // eanMainText()
        std::string fixed;   // main text after Fix()
        int fixedPrefix;
    } cases[] = {
        {"prefix 978", 0, "123456789", ValidationResult::Valid, "9781234567897", "123456789", 0},
        {"prefix 979", 1, "123456789", ValidationResult::Valid, "9791234567896", "123456789", 1},
        {"ten digits", 0, "1234567897", ValidationResult::Valid, "9781234567897", "1234567897", 0},
        {"wrong check digit", 0, "1234567890", ValidationResult::InvalidCheckDigit, "9781234567897",
         "1234567897", 0},
        {"eight digits", 0, "12345678", ValidationResult::NotEnoughData, "9781234567804", "123456780", 0},
        {"with its prefix", 0, "9791234567896", ValidationResult::TooMuchData, "9789791234566", "1234567896", 1},
        {"with prefix 978, wrong check", 1, "978-1-2345-6789-0", ValidationResult::IncorrectSymbols,
         "9799781234568", "1234567897", 0},
        {"twelve digits, no prefix", 0, "123456789012", ValidationResult::TooMuchData, "9781234567897",
         "1234567897", 0},
        {"dash before length", 0, "1-2", ValidationResult::IncorrectSymbols, "9781200000007", "120000000", 0},
        {"empty", 0, "", ValidationResult::NotEnoughData, "9780000000002", "000000000", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ISBN13Generator g;
        g.setPrefix(c.prefix);
        g.setMainText(c.text);
        EXPECT_EQ(g.Validate(), c.result);
        EXPECT_EQ(g.eanMainText(), c.digits);
        g.Fix();
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.prefix(), c.fixedPrefix);
        EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        const std::string digits = g.eanMainText();
        g.Fix();  // a second Fix changes nothing
        EXPECT_EQ(g.mainText(), c.fixed);
        EXPECT_EQ(g.prefix(), c.fixedPrefix);
        EXPECT_EQ(g.eanMainText(), digits);
    }
    // The last argument asks for the check digit, which is 6 for 979 and 123456789. Eleven digits
    // get one even when it is false: they are cut to nine and 7 is added.
    EXPECT_EQ(ISBN13Generator::fixedMain("123456789", 1, true), "1234567896");
    EXPECT_EQ(ISBN13Generator::fixedMain("123456789", 1, false), "123456789");
    EXPECT_EQ(ISBN13Generator::fixedMain("12345678901", 0, false), "1234567897");
}

TEST(ISBN13Generator, PriceTypesMakeTheAddon)
{
    // A price is read up to the first character that does not belong to the number and rounded to
    // cents. Below 100.00 the add-on is the lead digit plus four digits of cents, so 5.5 gives 5
    // and 0550. An empty price encodes as zero yet counts as invalid, while unreadable, negative
    // or too high ones give 90000. Custom keeps only the digits and pads or cuts them to two or
    // five: 1 becomes 10 and 123 becomes 12300.
    const struct {
        int type;
        std::string price;
        std::string addon;
        int result;
    } cases[] = {
        {USA, "10", "51000", ValidationResult::Valid},
        {USA, "120", "12000", ValidationResult::Valid},  // from 100 on the cents stand alone
        {USA, "499.99", "49999", ValidationResult::Valid},
        {USA, "500", "90000", ValidationResult::PriceIsTooHigh},
        {USA, "abc", "90000", ValidationResult::PriceIsInvalid},
        {USA, "-1", "90000", ValidationResult::PriceIsInvalid},
        {USA, "", "50000", ValidationResult::PriceIsInvalid},
        {USA, "5.5", "50550", ValidationResult::Valid},
        {USA, " 7.25 EUR", "50725", ValidationResult::Valid},
        {USA, "12,50", "51200", ValidationResult::Valid},  // a comma ends the number
        // A price that rounds up to 100.00 has five digits of cents and no lead digit.
        {USA, "99.99", "59999", ValidationResult::Valid},
        {USA, "99.995", "10000", ValidationResult::Valid},
        {USA, "99.999", "10000", ValidationResult::Valid},
        {USA, "100", "10000", ValidationResult::Valid},
        {UK0, "10", "01000", ValidationResult::Valid},
        {UK0, "120", "90000", ValidationResult::PriceIsTooHigh},
        {UK0, "500", "90000", ValidationResult::PriceIsTooHigh},
        {UK0, "abc", "90000", ValidationResult::PriceIsInvalid},
        {UK0, "-1", "90000", ValidationResult::PriceIsInvalid},
        {UK0, "", "00000", ValidationResult::PriceIsInvalid},
        {UK0, "5.5", "00550", ValidationResult::Valid},
        {UK0, "100", "90000", ValidationResult::PriceIsTooHigh},
        {UK0, "99.99", "09999", ValidationResult::Valid},
        {UK0, "99.995", "90000", ValidationResult::PriceIsTooHigh},
        {UK1, "10", "11000", ValidationResult::Valid},
        {UK1, "5.5", "10550", ValidationResult::Valid},
        {Australia, "10", "31000", ValidationResult::Valid},
        {Australia, "120", "90000", ValidationResult::PriceIsTooHigh},
        {NewZealand, "10", "41000", ValidationResult::Valid},
        {NewZealand, "abc", "90000", ValidationResult::PriceIsInvalid},
        {Canada, "10", "61000", ValidationResult::Valid},
        {Canada, "", "60000", ValidationResult::PriceIsInvalid},
        {Custom, "12345", "12345", ValidationResult::Valid},
        {Custom, "10", "10", ValidationResult::Valid},
        {Custom, "123", "12300", ValidationResult::PriceIsInvalid},
        {Custom, "1", "10", ValidationResult::PriceIsInvalid},
        {Custom, "1234567", "12345", ValidationResult::PriceIsInvalid},
        {Custom, "5.5", "55", ValidationResult::PriceIsInvalid},
        {Custom, "", "00", ValidationResult::PriceIsInvalid},
        {None, "10", "", ValidationResult::Valid},
        {None, "abc", "", ValidationResult::Valid},  // the price is not looked at
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " '" + c.price + "'");
        ISBN13Generator g;
        g.setPriceType(c.type);
        g.setPrice(c.price);
        EXPECT_EQ(g.eanAddonText(), c.addon);
        EXPECT_EQ(ISBN13Generator::fixedAddon(c.price, c.type), c.addon);
        EXPECT_EQ(g.Validate(), c.result);
        // What is drawn as the add-on is an add-on: never 6 digits, which libzint makes an EAN-8.
        EXPECT_TRUE(c.addon.empty() || c.addon.size() == 2 || c.addon.size() == 5);
        EXPECT_EQ(hasAddon(encodeEanAddon(c.addon)), !c.addon.empty());
        g.Fix();
        // Fix repairs the price of "Custom" only.
        EXPECT_EQ(g.price(), c.type == Custom ? c.addon : c.price);
        // The other types keep their price text through Fix(), so a bad price stays invalid there
        // and only Custom can be expected to turn valid.
        if (c.type == Custom) {
            EXPECT_EQ(g.Validate(), ValidationResult::Valid);
        }
        g.Fix();
        EXPECT_EQ(g.price(), c.type == Custom ? c.addon : c.price);
    }
}

// The price types up to 99.99 differ only in their lead digit.
TEST(ISBN13Generator, EveryPriceTypeUpTo9999ReadsThePricesAlike)
{
    const struct {
        const char* price;
        const char* cents;  // after the lead digit; null: the add-on is "90000"
        int result;
    } prices[] = {
        {"10", "1000", ValidationResult::Valid},
        {"120", nullptr, ValidationResult::PriceIsTooHigh},
        {"500", nullptr, ValidationResult::PriceIsTooHigh},
        {"abc", nullptr, ValidationResult::PriceIsInvalid},
        {"-1", nullptr, ValidationResult::PriceIsInvalid},
        {"", "0000", ValidationResult::PriceIsInvalid},
        {"5.5", "0550", ValidationResult::Valid},
        {"100", nullptr, ValidationResult::PriceIsTooHigh},
        {"99.99", "9999", ValidationResult::Valid},
    };
    // USA is left out because it also takes prices from 100 to 499.99, as five digits of cents
    // without a lead digit.
    const struct { int type; char lead; } types[] = {{UK0, '0'}, {UK1, '1'}, {Australia, '3'}, {NewZealand, '4'},
                                                     {Canada, '6'}};
    for (const auto& t : types) {
        for (const auto& p : prices) {
            SCOPED_TRACE(std::to_string(t.type) + " '" + p.price + "'");
            ISBN13Generator g;
            g.setPriceType(t.type);
            g.setPrice(p.price);
            // The cents must be wrapped in std::string: adding a char to a const char* would move
            // the pointer instead of joining the text.
            EXPECT_EQ(g.eanAddonText(), p.cents ? t.lead + std::string(p.cents) : "90000");
            EXPECT_EQ(g.Validate(), p.result);
        }
    }
}

TEST(ISBN13Generator, ParsesAddonDigitsOrAPrice)
{
    // Exactly five digits are read as an add-on: the first picks the price type and the other four
    // are cents, so 51299 is USA at 12.99. A first digit without a type of its own, such as 2, 7
    // or 9, gives Custom with the five digits kept whole. Other text needs a point and an amount
    // above zero, and empty text selects None.
    const struct {
        std::string text;
        bool taken;
        int type;
        std::string price;
    } cases[] = {
        {"51299", true, USA, "12.99"},
        {"50999", true, USA, "9.99"},
        {"00550", true, UK0, "5.50"},
        {"12345", true, UK1, "23.45"},
        {"31000", true, Australia, "10.00"},
        {"40001", true, NewZealand, "0.01"},
        {"69999", true, Canada, "99.99"},
        {"90000", true, Custom, "90000"},
        {"20000", true, Custom, "20000"},
        {"79999", true, Custom, "79999"},
        {"12000", true, UK1, "20.00"},  // what the cents of a USA price of 120 read back as
        {"12.50", true, Canada, "12.50"},  // a price keeps the price type
        {".5", true, Canada, ".5"},
        {"0.00", false, Canada, "7"},
        {"abc.", false, Canada, "7"},
        {"1234", false, Canada, "7"},
        {"123456", false, Canada, "7"},
        {"1234a", false, Canada, "7"},
        {"", true, None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ISBN13Generator g;
        // Neither value is a default, so a refused text that leaves them alone can be told from
        // one that resets them.
        g.setPriceType(Canada);
        g.setPrice("7");
        EXPECT_EQ(g.parseAddonAndPrice(c.text), c.taken);
        EXPECT_EQ(g.priceType(), c.type);
        EXPECT_EQ(g.price(), c.price);
    }
}

TEST(ISBN13Generator, FormatsAndTextLines)
{
    const char* const formatted[] = {"978-1234567897",    "978-1-2345-6789-7", "978-1-23-456789-7",
                                     "978-1-234-56789-7", "978-1-2345678-9-7", "978-1-234567-89-7",
                                     "978-1-23456-789-7", "978-12-34567-89-7", "978-123-456-789-7"};
    for (int format = 0; format < 9; ++format) {
        SCOPED_TRACE(format);
        ISBN13Generator g;
        g.setFormatType(format);
        EXPECT_EQ(g.formattedISBN(), formatted[format]);
    }
    const char* const lines[] = {"", "ISBN 13: 978-123-456-789-7", "ISBN-13: 978-123-456-789-7",
                                 "ISBN: 978-123-456-789-7", "ISBN 978-123-456-789-7"};
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        ISBN13Generator g;
        // Format 8 is not the default, which shows that [ISBN] is filled with the number in the
        // chosen format.
        g.setFormatType(8);
        g.setTextType(type);
        EXPECT_EQ(g.isbnText(), lines[type]);
    }
}

TEST(ISBN13Generator, SettersClampToTheirLists)
{
    ISBN13Generator g;
    // One generator takes the rows in turn. Values below 0 become 0 and values past the end become
    // the last index: 1 for prefixes, 7 for price types, 4 for text types and 8 for formats.
    const struct { int set, prefix, priceType, textType, formatType; } cases[] = {
        {-1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {4, 1, 4, 4, 4}, {7, 1, 7, 4, 7}, {9, 1, 7, 4, 8}, {100, 1, 7, 4, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        g.setPrefix(c.set);
        g.setPriceType(c.set);
        g.setTextType(c.set);
        g.setFormatType(c.set);
        EXPECT_EQ(g.prefix(), c.prefix);
        EXPECT_EQ(g.priceType(), c.priceType);
        EXPECT_EQ(g.textType(), c.textType);
        EXPECT_EQ(g.formatType(), c.formatType);
    }
}

TEST(ISBN13Generator, MaxContentWidthLeavesOutTheMargins)
{
    ISBN13Generator g;
    // Nine line widths of 0.33 are 2.97, leaving 47.03; the light margin indicator raises this to
    // eighteen, leaving 44.06. Hiding the human-readable text takes the indicator's share away
    // again, although the indicator is still switched on.
    EXPECT_NEAR(g.maxContentWidth(50), 50 - 9 * 0.33, 1e-9);
    g.setLightMarginIndicator(true);
    EXPECT_NEAR(g.maxContentWidth(50), 50 - 18 * 0.33, 1e-9);
    g.setShowHumanReadableText(false);
    EXPECT_NEAR(g.maxContentWidth(50), 50 - 9 * 0.33, 1e-9);
}

// Prices are written with a point in every locale: under a decimal-comma locale "0.99" must not
// read as 0 (nor "5.5" as 5).
TEST(ISBN13Generator, ReadsPricesWithAPointUnderADecimalCommaLocale)
{
    // The guard needs a name: a temporary would be destroyed at the end of the statement and the
    // rest would run under the old locale.
    const GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "no German locale could be made (localedef and the locales package)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(std::atof("0.99"), 0);  // the C library's reading that prices must not use

    ISBN13Generator g;
    g.setPrice("0.99");
    // 0.99 is 99 cents, padded to 0099 behind the 5; a reading that stopped at the point would
    // give 50000.
    EXPECT_EQ(g.eanAddonText(), "50099");
    EXPECT_EQ(g.Validate(), ValidationResult::Valid);
    g.setPriceType(UK0);
    g.setPrice("5.5");
    EXPECT_EQ(g.eanAddonText(), "00550");
    g.setPrice("99.995");
    // Only the full 99.995 rounds to 100.00 and is too high; cut at the point it would be a valid
    // 99.
    EXPECT_EQ(g.Validate(), ValidationResult::PriceIsTooHigh);
    EXPECT_TRUE(g.parseAddonAndPrice("0.99"));
    EXPECT_EQ(g.price(), "0.99");
    EXPECT_FALSE(g.parseAddonAndPrice("0.00"));
    EXPECT_FALSE(g.parseAddonAndPrice("abc."));
}
