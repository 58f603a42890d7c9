/*
 * Stands in for the user by handing out queued answers, first in first out, to requests of any
 * kind. The live script sits in one static pointer, which the message box hook looks up at each
 * call. Both public answer methods go through take, which records the request and pops one answer.
 */
#include "UserInterface/UiScript.h"

#include "toolbox/qt/ui/MessageBox.h"

namespace {

UiScript*& currentScript()
{
    static UiScript* script = nullptr;
    return script;
}

} // namespace

UiScript::UiScript()
    : m_previous(currentScript())
{
    // Each script remembers the one before it, so nested scripts must be destroyed in reverse
    // order of construction.
    currentScript() = this;
    toolbox::qt::ui::message_box::setAnswerHook(
        [](const toolbox::qt::ui::message_box::sRequest& box) {
            UiScript* script = currentScript();
            if (!script)
                return -1;
            sRequest request;
            request.kind = eKind::messageBox;
            request.title = box.title;
            request.text = box.text;
            request.buttons = box.buttons;
            return script->answerButton(request);
        });
}

UiScript::~UiScript()
{
    currentScript() = m_previous;
    // With an outer script left the hook stays, because it finds the restored script through
    // currentScript.
    if (!m_previous)
        toolbox::qt::ui::message_box::setAnswerHook({});
}

UiScript* UiScript::current()
{
    return currentScript();
}

void UiScript::choosePath(const QString& path)
{
    m_answers.push_back({sAnswer::eText, path, -1});
}

void UiScript::chooseMenuItem(const QString& namePath)
{
    m_answers.push_back({sAnswer::eText, namePath, -1});
}

void UiScript::chooseButton(int index)
{
    m_answers.push_back({sAnswer::eButton, QString(), index});
}

void UiScript::cancel()
{
    m_answers.push_back({sAnswer::eCancelled, QString(), -1});
}

void UiScript::setExhaustedHandler(std::function<void(const sRequest&)> handler)
{
    m_exhausted = std::move(handler);
}

bool UiScript::take(const sRequest& request, sAnswer& answer)
{
    // Recorded before the queue is checked, so the exhausted handler already finds the request in
    // requests().
    m_requests.append(request);
    if (m_answers.empty()) {
        if (m_exhausted)
            m_exhausted(request);
        return false;
    }
    answer = m_answers.front();
    m_answers.pop_front();
    return true;
}

QString UiScript::answerText(const sRequest& request)
{
    sAnswer answer;
    // An answer of the wrong kind is still used up and counts as a cancel.
    if (!take(request, answer) || answer.kind != sAnswer::eText)
        return QString();
    return answer.value;
}

int UiScript::answerButton(const sRequest& request)
{
    sAnswer answer;
    if (!take(request, answer) || answer.kind != sAnswer::eButton)
        return -1;
    return answer.button;
}
