/*
 * Checks the problem list as a Qt model: how added texts become rows, what data() answers for each
 * role and for bad rows, and that a copy stands apart from its source. Roles are written as the
 * numbers 257 to 261, so that a shifted enum value makes these tests fail.
 */
#include "app/generation/ProblemList.h"

#include <gtest/gtest.h>

using app::editor::ProblemList;

namespace {

QVariant at(const ProblemList& list, int row, int role)
{
    return list.data(list.index(row), role);
}

// Makes indexes of any row, as a view holding a stale index would ask with.
class AnyIndex : public ProblemList
{
public:
    // createIndex() is protected and does no range check, so a derived class can hand data() a row
    // such as -1 or 100.
    QModelIndex indexOf(int row) const { return createIndex(row, 0); }
};

} // namespace

TEST(ProblemList, TextsOfOneElementInOrder)
{
    ProblemList list;
    int inserted = 0;
    // Both signals feed one counter, as add() is expected to send neither of them.
    QObject::connect(&list, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(&list, &QAbstractItemModel::modelReset, [&] { ++inserted; });
    list.add(4, 1, 2, "Name", {"first", "second", "third"});
    // An element without texts adds no row, so the count stays at 3.
    list.add(5, 0, 0, "Other", {});
    EXPECT_EQ(inserted, 0);
    ASSERT_EQ(list.rowCount(), 3);
    // The count does not depend on the parent: a valid index gives 3 as well.
    EXPECT_EQ(list.rowCount(list.index(0)), 3);
    const QStringList texts = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at(list, i, 257), QVariant(4));
        EXPECT_EQ(at(list, i, 258), QVariant(1));
        EXPECT_EQ(at(list, i, 259), QVariant(2));
        EXPECT_EQ(at(list, i, 260), QVariant(QStringLiteral("Name")));
        EXPECT_EQ(at(list, i, 261), QVariant(texts[i]));
    }
}

TEST(ProblemList, RolesAndRowsOutsideAreInvalid)
{
    AnyIndex list;
    list.add(0, 0, 0, "A", {"text"});
    // 256 lies just below the first role and 262 just past the last.
    for (const int role : {int(Qt::DisplayRole), 256, 262}) {
        SCOPED_TRACE(role);
        EXPECT_FALSE(at(list, 0, role).isValid());
    }
    for (const int row : {-1, 1, 100}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(list.data(list.indexOf(row), 261).isValid());
    }
    const QHash<int, QByteArray> names = list.roleNames();
    EXPECT_EQ(names, (QHash<int, QByteArray>{
                         {257, "row"}, {258, "page"}, {259, "elementIndex"}, {260, "column"}, {261, "problem"}}));
}

TEST(ProblemList, CopyIsIndependent)
{
    QObject parent;
    auto* list = new ProblemList;
    list->setParent(&parent);
    list->add(1, 0, 3, "A", {"one"});
    ProblemList copy(*list);
    // The parent owns only the source; the copy lives on the stack and takes the entries without
    // the parent.
    EXPECT_EQ(copy.parent(), nullptr);
    copy.add(2, 0, 3, "A", {"two"});
    EXPECT_EQ(list->rowCount(), 1);
    ASSERT_EQ(copy.rowCount(), 2);
    EXPECT_EQ(at(copy, 0, 261), QVariant(QStringLiteral("one")));
    EXPECT_EQ(at(copy, 1, 257), QVariant(2));
}
