#pragma once

namespace toolbox::qt::model {

class Document;

// Turns a document's undo recording off while it lives; restores what it found when made, so
// silencers nest. Handed out by Document::silencer() as std::shared_ptr.
class silencer
{
public:
    explicit silencer(Document* document);
    ~silencer();
    silencer(const silencer&) = delete;
    silencer& operator=(const silencer&) = delete;

private:
    Document* document;
    bool previous;
};

} // namespace toolbox::qt::model
