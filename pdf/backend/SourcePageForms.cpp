/*
 * Turns pages of source documents into Form XObjects of the output and brings their optional
 * content groups along. formForPage() looks up the DocumentInput of the page's document and
 * returns the form already made for the page, or builds one from its content and a copy of its
 * resources. copyValue() makes the copies and notes the groups among them in copiedGroups.
 * writeOptionalContent() turns these notes into the output's /OCProperties, so it has to run after
 * the last formForPage() or pageGroup() call.
 */
#include "pdf/backend/SourcePageForms.h"

#include "pdf/IPDFPage.h"
#include "pdf/backend/Api.h"
#include "pdf/backend/Document.h"
#include "pdf/backend/ContentStreamWriter.h"
#include "pdf/backend/GraphDepth.h"
#include "pdf/backend/PageContentStore.h"
#include "toolbox/error/Error.h"

#include <qpdf/QPDFExc.hh>

#include <mutex>
#include <vector>

namespace pdf::backend {

namespace {

// Direct objects form trees, but a crafted file can nest them deeply.
constexpr int maxDirectDepth = 500;

bool isPageTreeNode(QPDFObjectHandle object)
{
    QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
    if (!dictionary.isDictionary())
        return false;
    QPDFObjectHandle type = dictionary.getKey("/Type");
    return type.isName() && (type.getName() == "/Page" || type.getName() == "/Pages");
}

// Only a dictionary whose /Type is /OCG counts; a membership dictionary, which refers to groups,
// does not.
bool isOptionalContentGroup(QPDFObjectHandle object)
{
    if (!object.isDictionary())
        return false;
    QPDFObjectHandle type = object.getKey("/Type");
    return type.isName() && type.getName() == "/OCG";
}

// Reads the initial visibility of the groups from the source's default configuration. A group that
// neither list names gets no entry and falls back on baseStateOn.
void readGroupStates(DocumentInput& input)
{
    QPDFObjectHandle properties = input.source->getRoot().getKey("/OCProperties");
    if (!properties.isDictionary())
        return;
    QPDFObjectHandle config = properties.getKey("/D");
    if (!config.isDictionary())
        return;
    QPDFObjectHandle base = config.getKey("/BaseState");
    if (base.isName() && base.getName() == "/OFF")
        input.baseStateOn = false;
    // /OFF is read second, so a group named in both lists ends up off.
    for (const auto& [key, state] : {std::pair<const char*, bool>{"/ON", true}, {"/OFF", false}}) {
        QPDFObjectHandle list = config.getKey(key);
        if (!list.isArray())
            continue;
        for (QPDFObjectHandle item : list.aitems())
            if (item.isIndirect())
                input.groupStates[item.getObjGen()] = state;
    }
}

} // namespace

SourcePageForms::SourcePageForms(QPDF& output, std::shared_ptr<PageContentStore> contents)
    : m_output(output), m_contents(std::move(contents))
{
}

QPDFObjGen SourcePageForms::formForPage(const IPDFPage& page)
{
    // The pointer cast gives null for a document of another backend, which becomes a readable
    // error. The reference cast in pageGroup() throws std::bad_cast instead.
    auto* document = dynamic_cast<Document*>(const_cast<IPDFDocument*>(page.document()));
    if (!document)
        throw toolbox::error::exception("Only pages of documents of this backend can be placed.");

    // The lock taken next is held until the return, because qpdf may still load objects of the
    // source while they are being read or copied.
    DocumentInput& input = inputFor(*document);
    std::lock_guard<std::recursive_mutex> lock(document->backendMutex());
    QPDFObjectHandle dictionary = document->pageDictionary(page.pageIndex());
    if (!dictionary.isDictionary() || !dictionary.isIndirect())
        throw toolbox::error::exception("PDF is illformed, page " +
                                        std::to_string(page.pageIndex()) +
                                        " has no object dictionary");
    // Keyed by the page's object, not its index, so two indexes that lead to the same object share
    // one form. This is also why a direct dictionary is refused above.
    const QPDFObjGen key = dictionary.getObjGen();
    const auto found = input.forms.find(key);
    if (found != input.forms.end())
        return found->second;

    QPDFObjectHandle form = makeForm(input, dictionary, page);
    // Entered after makeForm() has returned, so a page that fails leaves no entry and a later call
    // tries again.
    input.forms.emplace(key, form.getObjGen());
    return form.getObjGen();
}

// Gives the output's copy of the page's /Group dictionary, or null when the page has none. An
// indirect group yields the same output object each time, a direct one a new dictionary.
QPDFObjectHandle SourcePageForms::pageGroup(const IPDFPage& page)
{
    auto& document = dynamic_cast<Document&>(const_cast<IPDFDocument&>(*page.document()));
    DocumentInput& input = inputFor(document);
    std::lock_guard<std::recursive_mutex> lock(document.backendMutex());
    QPDFObjectHandle dictionary = document.pageDictionary(page.pageIndex());
    QPDFObjectHandle group =
        dictionary.isDictionary() ? dictionary.getKey("/Group") : QPDFObjectHandle::newNull();
    return group.isDictionary() ? copyValue(input, group, 0) : QPDFObjectHandle::newNull();
}

DocumentInput& SourcePageForms::inputFor(Document& document)
{
    const std::string id = document.documentId();
    auto found = m_inputs.find(id);
    if (found != m_inputs.end())
        return found->second;

    // Filled completely before it goes into m_inputs: an exception on the way leaves no partial
    // entry, and immediate copying is on before the first object is copied from this source.
    DocumentInput input;
    input.source = document.getDocument();
    {
        std::lock_guard<std::recursive_mutex> lock(document.backendMutex());
        // Stream data of copies is taken at copy time, not read from the source at write time.
        input.source->setImmediateCopyFrom(true);
        readGroupStates(input);
    }
    return m_inputs.emplace(id, std::move(input)).first->second;
}

QPDFObjectHandle SourcePageForms::makeForm(DocumentInput& input, QPDFObjectHandle page,
                                           const IPDFPage& info)
{
    // Read first, so a page with unreadable content throws before its resources are copied into
    // the output.
    const std::string content = pageContent(page, info);

    QPDFObjectHandle resources = api::getInheritedPageAttr(page, "Resources");
    QPDFObjectHandle copiedResources = QPDFObjectHandle::newDictionary();
    if (resources.isDictionary()) {
        // An indirect dictionary is copied as one object, which source pages sharing it go on
        // sharing in the output. A direct one is rebuilt here key by key; it is level 0 itself, so
        // its values start at depth 1.
        if (resources.isIndirect()) {
            copiedResources = copyValue(input, resources, 0);
        } else {
            for (const auto& [key, value] : resources.ditems())
                copiedResources.replaceKey(key, copyValue(input, value, 1));
        }
    }

    // The store is optional; without one the content becomes an ordinary qpdf stream of the
    // output.
    QPDFObjectHandle form = m_contents ? PageContentStore::newStream(m_contents, m_output, content)
                                       : QPDFObjectHandle::newStream(&m_output, content);
    // Added to the stream's own dictionary, which names the store's filter.
    QPDFObjectHandle dictionary = form.getDict();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dictionary.replaceKey("/FormType", QPDFObjectHandle::newInteger(1));
    // No /Matrix is written, so the form keeps the page's own coordinates, and /BBox clips what is
    // drawn outside the media box.
    dictionary.replaceKey("/BBox", ContentStreamWriter::boxArray(info.getBox(ePageBoxType::MediaBox)));
    dictionary.replaceKey("/Resources", copiedResources);
    return form;
}

std::string SourcePageForms::pageContent(QPDFObjectHandle page, const IPDFPage& info)
{
    // A page without contents gives an empty string, and so an empty form rather than an error.
    QPDFObjectHandle contents = page.getKey("/Contents");
    std::vector<QPDFObjectHandle> streams;
    if (contents.isStream())
        streams.push_back(contents);
    else if (contents.isArray())
        for (QPDFObjectHandle item : contents.aitems())
            if (item.isStream())
                streams.push_back(item);

    std::string data;
    try {
        for (QPDFObjectHandle stream : streams) {
            // The bytes are wanted fully decoded: the parts may use different filters, yet are
            // joined into one stream with one dictionary.
            const auto buffer = stream.getStreamData(qpdf_dl_all);
            data.append(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
            // Separate streams may end in the middle of a token; a newline keeps them apart.
            if (contents.isArray())
                data += '\n';
        }
    } catch (const std::exception& e) {
        // One unreadable stream refuses the whole page instead of placing it with a part missing.
        // The message counts pages from 1, so index 0 is reported as page 1.
        throw toolbox::error::exception("The content of page " +
                                        std::to_string(info.pageIndex() + 1) + " of '" +
                                        info.document()->getFilename() +
                                        "' cannot be read: " + e.what());
    }
    return data;
}

QPDFObjectHandle SourcePageForms::copyValue(DocumentInput& input, QPDFObjectHandle value,
                                            int depth)
{
    // Counts the nesting of direct containers only; an indirect value goes to qpdf and ends the
    // recursion here.
    if (depth > maxDirectDepth)
        throw toolbox::error::exception("The resources of a placed page are nested too deeply.");
    if (value.isIndirect()) {
        // A reference to a page or page tree node is cut to null, since following it could bring
        // the source's page tree along.
        if (value.isNull() || isPageTreeNode(value))
            return QPDFObjectHandle::newNull();
        // Has to come before the copy: it throws on a graph that is nested too deeply, before qpdf
        // follows the same references.
        const std::vector<QPDFObjGen> groups = recordReachable(input, value);
        QPDFObjectHandle copy = m_output.copyForeignObject(value);
        // qpdf hands back the copies it has already made.
        for (const QPDFObjGen& group : groups)
            input.copiedGroups[group] =
                m_output.copyForeignObject(input.source->getObject(group)).getObjGen();
        return copy;
    }
    // qpdf copies only indirect objects from another document, so a direct container is rebuilt
    // and each reference in it goes through the branch above. For << /F1 5 0 R >> the dictionary
    // is new and 5 0 R becomes a reference to its copy.
    if (value.isDictionary()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
        for (const auto& [key, item] : value.ditems())
            copy.replaceKey(key, copyValue(input, item, depth + 1));
        return copy;
    }
    if (value.isArray()) {
        QPDFObjectHandle copy = QPDFObjectHandle::newArray();
        for (QPDFObjectHandle item : value.aitems())
            copy.appendItem(copyValue(input, item, depth + 1));
        return copy;
    }
    // Scalars are rebuilt so no handle of the source ends up in the output.
    if (value.isName())
        return QPDFObjectHandle::newName(value.getName());
    if (value.isString())
        return QPDFObjectHandle::newString(value.getStringValue());
    if (value.isInteger())
        return QPDFObjectHandle::newInteger(value.getIntValue());
    if (value.isReal())
        return QPDFObjectHandle::newReal(value.getRealValue());
    if (value.isBool())
        return QPDFObjectHandle::newBool(value.getBoolValue());
    return QPDFObjectHandle::newNull();
}

// Picks the optional content groups out of the ids that the copy of root will reach. All ids
// reached are added to input.copied, which the next call passes in again.
std::vector<QPDFObjGen> SourcePageForms::recordReachable(DocumentInput& input,
                                                         QPDFObjectHandle root)
{
    std::vector<QPDFObjGen> reached;
    try {
        reached = graph::reachedByCopy(root, input.copied);
    } catch (const std::runtime_error& e) {
        throw toolbox::error::exception(
            std::string("The resources of a placed page are nested too deeply: ") + e.what());
    }
    std::vector<QPDFObjGen> groups;
    for (const QPDFObjGen& id : reached) {
        input.copied.insert(id);
        if (isOptionalContentGroup(input.source->getObject(id)))
            groups.push_back(id);
    }
    return groups;
}

// Builds the entry anew from all groups noted so far and replaces the one in the catalogue, so a
// repeated call lists no group twice.
void SourcePageForms::writeOptionalContent()
{
    QPDFObjectHandle on = QPDFObjectHandle::newArray();
    QPDFObjectHandle off = QPDFObjectHandle::newArray();
    QPDFObjectHandle order = QPDFObjectHandle::newArray();
    QPDFObjectHandle groups = QPDFObjectHandle::newArray();

    for (auto& [id, input] : m_inputs) {
        for (const auto& [group, copied] : input.copiedGroups) {
            QPDFObjectHandle copy = m_output.getObject(copied);
            // A group that the source lists under /OFF goes to the off array. One in neither list
            // follows the source's base state: with /BaseState /OFF it is put there too.
            const auto state = input.groupStates.find(group);
            const bool isOn =
                state != input.groupStates.end() ? state->second : input.baseStateOn;
            (isOn ? on : off).appendItem(copy);
            groups.appendItem(copy);
            order.appendItem(copy);
        }
    }

    // Each copied group stands in /ON or /OFF explicitly, because sources with different base
    // states share this one configuration.
    QPDFObjectHandle config = QPDFObjectHandle::newDictionary();
    config.replaceKey("/ON", on);
    config.replaceKey("/OFF", off);
    config.replaceKey("/Order", order);
    QPDFObjectHandle properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", groups);
    properties.replaceKey("/D", config);
    m_output.getRoot().replaceKey("/OCProperties", properties);
}

} // namespace pdf::backend
