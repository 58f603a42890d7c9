/*
 * Weighs the images a page draws by walking its content operator by operator. ContentWalker
 * collects operands until an operator arrives, follows the current matrix through q, Q and cm, and
 * adds a weight for each image it meets. For a form it calls back into WeightCounter, which walks
 * the form's content with a new ContentWalker and remembers the sum. Each pageRasterWeight() call
 * makes its own WeightCounter, so nothing is remembered from one page to the next.
 */
#include "pdf/backend/RasterWeight.h"

#include "pdf/Transform2D.h"
#include "pdf/backend/Api.h"
#include "toolbox/logger/Logger.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace pdf::backend {

namespace {

// Nested forms deeper than this are not followed (a well-formed file needs a handful).
constexpr int maxFormDepth = 64;

// All four corners are needed, because under rotation or skew any of them can be the outermost. An
// image of 400 × 50 pixels drawn with the matrix 200 0 0 100 0 0 weighs max(200, 400) × max(100,
// 50) = 40000.
double imageWeight(const Transform2D& ctm, double pixelWidth, double pixelHeight)
{
    // The image's bounding box is its unit square mapped by the current matrix.
    const PointTemplate<double> corners[4] = {
        ctm.map({0, 0}), ctm.map({1, 0}), ctm.map({0, 1}), ctm.map({1, 1})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return std::max(maxX - minX, pixelWidth) * std::max(maxY - minY, pixelHeight);
}

// With a fallback of 0, an image whose pixel size is missing or not a number is weighed by its
// bounding box alone.
double numberOr(QPDFObjectHandle value, double fallback)
{
    return value.isNumber() ? value.getNumericValue() : fallback;
}

class WeightCounter;

// Walks one content stream (a page's or a form's) and adds up its images.
class ContentWalker : public QPDFObjectHandle::ParserCallbacks
{
public:
    ContentWalker(WeightCounter& counter, QPDFObjectHandle resources, int depth)
        : m_counter(counter), m_resources(resources), m_depth(depth)
    {
    }

    void handleObject(QPDFObjectHandle object) override;
    void handleEOF() override {}

    double weight() const { return m_weight; }

private:
    void handleOperator(const std::string& op);

    WeightCounter& m_counter;
    QPDFObjectHandle m_resources;
    int m_depth;
    double m_weight = 0;
    // Belongs to this stream only: a form's walker does not receive the matrix of the content that
    // draws it.
    Transform2D m_ctm;
    std::vector<Transform2D> m_stack;
    std::vector<QPDFObjectHandle> m_operands;
    bool m_inInlineImage = false;
    // Keys and values as they come between BI and EI: a key at each even index, its value right
    // after it.
    std::vector<QPDFObjectHandle> m_inlineDictionary;
};

class WeightCounter
{
public:
    double contentWeight(QPDFObjectHandle content, QPDFObjectHandle resources, int depth)
    {
        // Made outside the try block, so the images added before a parse error still count. A
        // walker for each stream also keeps a form's matrix, stack and operands apart from those
        // of its caller.
        ContentWalker walker(*this, resources, depth);
        try {
            QPDFObjectHandle::parseContentStream(content, &walker);
        } catch (const std::exception& e) {
            TOOLBOX_LOG_WARNING << "Damaged page content while measuring images: " << e.what();
        }
        return walker.weight();
    }

    double formWeight(QPDFObjectHandle form, QPDFObjectHandle inheritedResources, int depth)
    {
        // A form's weight does not depend on where it is drawn, so it is counted once; a form
        // that is still being counted draws itself and adds nothing.
        const QPDFObjGen id = form.getObjGen();
        const bool indirect = form.isIndirect();
        // A direct object has no number of its own to be found by, so it is neither remembered nor
        // marked as in progress.
        if (indirect) {
            auto known = m_formWeights.find(id);
            if (known != m_formWeights.end())
                return known->second;
            if (!m_inProgress.insert(id).second)
                return 0;
        }
        if (depth > maxFormDepth)
            return 0;
        QPDFObjectHandle dictionary = form.getDict();
        QPDFObjectHandle resources = dictionary.getKey("/Resources");
        // A form without resources of its own looks up its names in those of the content that
        // draws it.
        if (!resources.isDictionary())
            resources = inheritedResources;
        // Forms drawn by this content come back here with the raised depth, which is how the limit
        // above is reached.
        const double weight = contentWeight(form, resources, depth + 1);
        if (indirect) {
            m_inProgress.erase(id);
            m_formWeights[id] = weight;
        }
        return weight;
    }

private:
    std::map<QPDFObjGen, double> m_formWeights;
    std::set<QPDFObjGen> m_inProgress;
};

void ContentWalker::handleObject(QPDFObjectHandle object)
{
    if (object.isOperator()) {
        handleOperator(object.getOperatorValue());
        // Operands stand before their operator. Those of an operator that is not handled must go
        // too, or they would add to the next one's and fail the count checks of cm and Do.
        m_operands.clear();
        return;
    }
    // The image data arrives as one object between ID and EI; keeping it out leaves the
    // dictionary's pairs intact.
    if (object.isInlineImage())
        return;
    if (m_inInlineImage)
        m_inlineDictionary.push_back(object);
    else
        m_operands.push_back(object);
}

void ContentWalker::handleOperator(const std::string& op)
{
    if (op == "q") {
        m_stack.push_back(m_ctm);
    } else if (op == "Q") {
        // A Q without a matching q leaves the matrix as it is.
        if (!m_stack.empty()) {
            m_ctm = m_stack.back();
            m_stack.pop_back();
        }
    } else if (op == "cm") {
        if (m_operands.size() == 6 &&
            std::all_of(m_operands.begin(), m_operands.end(),
                        [](QPDFObjectHandle& o) { return o.isNumber(); })) {
            double v[6];
            for (int i = 0; i < 6; ++i)
                v[i] = m_operands[i].getNumericValue();
            // The new matrix applies first, then the one in force. After "2 0 0 2 0 0 cm", a
            // further "1 0 0 1 10 0 cm" takes the origin to (20, 0), not (10, 0).
            m_ctm = Transform2D{v[0], v[1], v[2], v[3], v[4], v[5]}.then(m_ctm);
        }
    } else if (op == "BI") {
        m_inInlineImage = true;
        m_inlineDictionary.clear();
    } else if (op == "ID") {
        // The image data follows; the dictionary is complete.
    } else if (op == "EI") {
        double width = 0, height = 0;
        // Steps over pairs; the bound drops a last key that has no value, so that i + 1 stays in
        // range.
        for (std::size_t i = 0; i + 1 < m_inlineDictionary.size(); i += 2) {
            if (!m_inlineDictionary[i].isName())
                continue;
            const std::string key = m_inlineDictionary[i].getName();
            if (key == "/W" || key == "/Width")
                width = numberOr(m_inlineDictionary[i + 1], 0);
            else if (key == "/H" || key == "/Height")
                height = numberOr(m_inlineDictionary[i + 1], 0);
        }
        m_weight += imageWeight(m_ctm, width, height);
        m_inInlineImage = false;
        m_inlineDictionary.clear();
    } else if (op == "Do") {
        if (m_operands.size() != 1 || !m_operands[0].isName() || !m_resources.isDictionary())
            return;
        QPDFObjectHandle xobjects = m_resources.getKey("/XObject");
        if (!xobjects.isDictionary())
            return;
        QPDFObjectHandle xobject = xobjects.getKey(m_operands[0].getName());
        if (!xobject.isStream())
            return;
        QPDFObjectHandle dictionary = xobject.getDict();
        QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
        if (subtype.isNameAndEquals("/Image")) {
            m_weight += imageWeight(m_ctm, numberOr(dictionary.getKey("/Width"), 0),
                                    numberOr(dictionary.getKey("/Height"), 0));
        } else if (subtype.isNameAndEquals("/Form")) {
            // The matrix is left out on purpose of the call: the sum is in the form's own space,
            // which lets one result serve every place the form is drawn.
            m_weight += m_counter.formWeight(xobject, m_resources, m_depth);
        }
    }
}

} // namespace

double pageRasterWeight(QPDFObjectHandle pageDictionary)
{
    QPDFObjectHandle contents = pageDictionary.getKey("/Contents");
    if (!contents.isStream() && !contents.isArray())
        return 0;
    if (contents.isArray()) {
        // Only the streams count; other elements of a damaged array are left out.
        QPDFObjectHandle streams = QPDFObjectHandle::newArray();
        for (auto& item : contents.aitems())
            if (item.isStream())
                streams.appendItem(item);
        contents = streams;
    }
    // The streams are parsed in one call, so a matrix set in one of them still holds in the next,
    // as the parts of a page's content form a single sequence.
    WeightCounter counter;
    return counter.contentWeight(contents, api::getInheritedPageAttr(pageDictionary, "Resources"),
                                 0);
}

} // namespace pdf::backend
