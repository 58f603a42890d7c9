/*
 * Counts the living scopes per thread, so nested scopes keep active() true until the outermost one
 * is destroyed.
 */
#include "toolbox/qt/model/serializer/ItemSource.h"

namespace toolbox::qt::model::serializer {

namespace {

thread_local int scopes = 0;

} // namespace

ItemSource::~ItemSource() = default;

ItemSourceScope::ItemSourceScope()
{
    ++scopes;
}

ItemSourceScope::~ItemSourceScope()
{
    --scopes;
}

bool ItemSourceScope::active()
{
    return scopes > 0;
}

} // namespace toolbox::qt::model::serializer
