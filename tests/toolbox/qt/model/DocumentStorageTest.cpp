#include "toolbox/qt/model/Document.h"

#include "TestModels.h"
#include "toolbox/error/Error.h"
#include "toolbox/qt/model/VersionHandler.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/model/serializer/Xml.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace toolbox::qt::model;
using testmodels::TreeFixture;

namespace {

class OneVersion : public VersionHandler
{
public:
    int documentVersion(const QVariantMap& map) const override
    {
        return map.value("version", 1).toInt();
    }
    int currentVersion() const override { return 1; }
};

std::shared_ptr<serializer::ISerializer> xml()
{
    return std::make_shared<serializer::Xml>(std::make_shared<OneVersion>());
}

std::shared_ptr<serializer::ISerializer> binary()
{
    return std::make_shared<serializer::Binary>(std::make_shared<OneVersion>());
}

QByteArray save(Document& document, const std::shared_ptr<serializer::ISerializer>& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    document.serialize(format, &buffer);
    return bytes;
}

void load(Document& document, const std::shared_ptr<serializer::ISerializer>& format, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    document.deserialize(format, &buffer);
}

void fill(TreeFixture& f)
{
    f.tree->set_dataProperty("size", 8);
    f.leaf->set_dataProperty("length", QString("15_mm"));
    f.leaf->set_dataProperty("bytes", QByteArray("\x00\xff<&>", 5));
    for (const char* name : {"a", "b"}) {
        auto item = f.document->construct("testmodels::Leaf");
        f.leaves->append(item);
        item->set_dataProperty("name", name);
    }
}

} // namespace

TEST(DocumentStorage, RoundTripInBothFormats)
{
    for (auto format : {xml(), binary()}) {
        SCOPED_TRACE(format == nullptr ? "" : typeid(*format).name());
        TreeFixture source;
        fill(source);
        const QByteArray bytes = save(*source.document, format);

        TreeFixture target;
        target.leaf->set_dataProperty("count", 2);
        const int before = target.stack->count();
        auto oldRoot = target.document->rootModel();
        int loaded = 0;
        QObject::connect(target.document.get(), &Document::documentDeserialized, [&] { ++loaded; });
        load(*target.document, format, bytes);
        EXPECT_EQ(loaded, 1);
        EXPECT_NE(target.document->rootModel(), oldRoot);
        EXPECT_EQ(target.document->rootModel()->serialize(), source.tree->serialize());
        ASSERT_EQ(target.stack->count(), before + 1);
        EXPECT_EQ(target.stack->text(before), "Document loading");

        target.stack->undo();
        EXPECT_EQ(target.document->rootModel(), oldRoot);
        EXPECT_EQ(target.leaf->get_dataProperty("count"), 2);
    }
}

TEST(DocumentStorage, SavedXmlShape)
{
    TreeFixture f;
    const QString text = QString::fromUtf8(save(*f.document, xml()));
    EXPECT_TRUE(text.startsWith("<document version=\"1\">")) << text.toStdString();
    EXPECT_TRUE(text.contains("<root type=\"testmodels::Tree\">"));
    EXPECT_TRUE(text.contains("testmodels::TestDocument"));
}

// A failed load changes nothing, leaves no undo group open, and undo keeps working.
TEST(DocumentStorage, FailedLoadChangesNothing)
{
    TreeFixture source;
    fill(source);
    QVariantMap goodRoot = source.tree->serialize();

    auto withRoot = [](const QVariantMap& root, const QString& type = "testmodels::TestDocument") {
        return QVariantMap{{"type", type}, {"version", 1}, {"root", root}};
    };
    QVariantMap wrongModel = goodRoot;
    wrongModel["model_type"] = "testmodels::Branch";
    QVariantMap refusedItem = goodRoot;
    {
        QVariantMap branch = refusedItem["branch"].toMap();
        QVariantMap list = branch["leaves"].toMap();
        list["items"] = QVariantList{QVariantMap{{"model_type", "testmodels::OtherLeaf"}}};
        branch["leaves"] = list;
        refusedItem["branch"] = branch;
    }

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"not XML", "<document><root", "Provided data does not represent XML document."},
        {"other document class", {}, "Document loading failed due to type mismatch, loading "
                                     "'testmodels::TestDocument' with data from 'other::Doc'"},
        {"root of another class", {}, "Can not convert models while reading"},
        {"crafted list item class", {}, "can not hold items of type testmodels::OtherLeaf."},
    };
    auto encode = [](const QVariantMap& map) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        xml()->save(map, &buffer);
        return bytes;
    };
    cases[1].bytes = encode(withRoot(goodRoot, "other::Doc"));
    cases[2].bytes = encode(withRoot(wrongModel));
    cases[3].bytes = encode(withRoot(refusedItem));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFixture f;
        f.leaf->set_dataProperty("count", 3);
        auto root = f.document->rootModel();
        const QVariantMap before = root->serialize();
        try {
            load(*f.document, xml(), c.bytes);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(f.document->rootModel(), root);
        EXPECT_EQ(root->serialize(), before);
        EXPECT_EQ(f.stack->count(), 1);
        EXPECT_TRUE(f.stack->canUndo()); // false while a macro is open
        EXPECT_TRUE(f.document->isUndoEnabled());
        f.stack->undo();
        EXPECT_EQ(f.leaf->get_dataProperty("count"), 5);
        f.leaf->set_dataProperty("count", 4);
        EXPECT_EQ(f.stack->count(), 1);
    }
}

TEST(DocumentStorage, LoadWithUndoOffRecordsNothing)
{
    TreeFixture source;
    fill(source);
    const QByteArray bytes = save(*source.document, xml());
    TreeFixture f;
    {
        auto quiet = f.document->silencer();
        load(*f.document, xml(), bytes);
    }
    EXPECT_EQ(f.stack->count(), 0);
    EXPECT_EQ(f.document->rootModel()->serialize(), source.tree->serialize());
}

