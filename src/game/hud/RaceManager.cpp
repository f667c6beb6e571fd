#include "game/hud/RaceManager.h"

#include <algorithm>
#include <memory>

#include "game/characters/CharacterWinLoseHandler.h"
#include "game/rope/CharacterCollisionHandler.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"

namespace Orvo {

void RaceManager::Awake() {
    Register(*this);
}

void RaceManager::Start() {
    characters.clear();
    for (CharacterWinLoseHandler* c : rt::Engine::Current().FindObjectsOfType<CharacterWinLoseHandler>())
        characters.emplace_back(c);
    for (const auto& ref : characters) {
        CharacterWinLoseHandler* c = ref.Get();
        auto* cut = c->GetComponent<CharacterCollisionHandler>();
        if (!cut) continue;
        // The callback is bound to this manager (it dies with it) and names the character by reference.
        auto id = std::make_shared<uint64_t>(0);
        rt::Ref<CharacterWinLoseHandler> who(c);
        *id = cut->OnCut.Subscribe(this, [this, who, id] { Eliminate(who.Get(), *id); });
    }
}

void RaceManager::Eliminate(CharacterWinLoseHandler* c, uint64_t subscription) {
    std::erase_if(characters, [c](const rt::Ref<CharacterWinLoseHandler>& r) { return r.Get() == c || !r; });
    if (c)
        if (auto* cut = c->GetComponent<CharacterCollisionHandler>()) cut->OnCut.Unsubscribe(subscription);
    if (characters.size() == 1) End(characters.front().Get());
    OnCharacterEliminated.Raise(c);
}

void RaceManager::End(CharacterWinLoseHandler* winningCharacter) {
    // A snapshot: Win and Lose may not change the list, but a destroyed character must not be called.
    std::vector<rt::Ref<CharacterWinLoseHandler>> list = characters;
    for (const auto& ref : list) {
        CharacterWinLoseHandler* c = ref.Get();
        if (!c) continue;
        if (c == winningCharacter)
            c->Win();
        else
            c->Lose();
    }
}

RT_REGISTER_COMPONENT_PLAIN(RaceManager);

} // namespace Orvo
