/*
 * Builds one row per area and moves the rows between slots as shares change. uiRanks holds the
 * rows still in play; Sort copies it into sortedUiRanks, the order in which Update places them.
 * ReSort starts each glide by recording where the rows stand now, and oldPositions must stay index
 * for index with sortedUiRanks. Share changes, eliminations and the end of the level arrive as
 * events subscribed to in Awake.
 */
#include "game/hud/UIRankManager.h"

#include <algorithm>
#include <cmath>

#include "game/areas/AreasManager.h"
#include "game/areas/CharacterAreaCreator.h"
#include "game/characters/CharacterWinLoseHandler.h"
#include "game/characters/PlayerWinLoseHandler.h"
#include "game/core/StateHandler.h"
#include "game/hud/RaceManager.h"
#include "game/hud/UIRank.h"
#include "game/presentation/CharacterColorHandler.h"
#include "platform/assets/Content.h"
#include "platform/assets/Registry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Orvo {

using Entity::Character::States::CharacterColorHandler;

namespace {
rt::RectTransform* RectOf(const rt::Ref<UIRank>& row) {
    return row ? row->GetComponent<rt::RectTransform>() : nullptr;
}
rt::Vec3 AnchoredOf(const rt::Ref<UIRank>& row) {
    // A missing row yields a zero vector rather than being skipped, so oldPositions still gets one
    // entry per row.
    rt::RectTransform* rect = RectOf(row);
    return rect ? rt::Vec3{rect->anchoredPosition.x, rect->anchoredPosition.y, 0} : rt::Vec3{};
}
/// Sort key: a share that is not a number sorts last (and keeps the ordering strict).
float SortKey(const rt::Ref<UIRank>& row) {
    float p = row ? row->percent : 0;
    return std::isnan(p) ? -INFINITY : p;
}
} // namespace

rt::Vec2 UIRankManager::RankingPosition(size_t k) {
    if (k < _rankingPositions.size()) return _rankingPositions[k];
    const rt::Vec2 last = _rankingPositions.back();
    // Place 4, the first past the four-slot table, lands at -5 - 20 = -25, and place 5 at -45.
    return {last.x, last.y - 20.0f * float(k + 1 - _rankingPositions.size())};
}

// The three sources are looked up just once, here. One that does not exist yet is skipped without
// a retry, so its events would never reach the board.
void UIRankManager::Awake() {
    if (AreasManager* areas = AreasManager::Instance()) {
        areas->OnAreaDatasInitialized.Subscribe(this, &UIRankManager::InitUIRankings);
        areas->OnAreaSizeChanged.Subscribe(this, &UIRankManager::OnAreaSizeChanged);
    }
    if (RaceManager* race = RaceManager::Instance())
        race->OnCharacterEliminated.Subscribe(this, &UIRankManager::OnCharacterEliminated);
    if (Core::StateHandler* states = Core::StateHandler::Instance())
        states->OnStateChanged.Subscribe(this, &UIRankManager::OnStateChanged);
}

void UIRankManager::InitUIRankings(const std::vector<AreaData>& areaDatas) {
    oldPositions.clear();
    uiRanks.clear();
    int opponents = 0;
    for (size_t i = 0; i < areaDatas.size(); ++i) {
        CharacterAreaCreator* character = areaDatas[i].areaCreator.Get();
        // Without a template no row can be made, and the board stays empty.
        if (!uiRankPrefab) break;
        rt::GameObject& made = rt::Content::Instantiate(uiRankPrefab, uiRanksContainer.Get());
        UIRank* row = made.GetComponent<UIRank>();
        if (!row) continue;
        if (character)
            if (auto* colors = character->GetComponent<CharacterColorHandler>()) {
                int index = int(i);
                colors->OnAtlasChoosed.Subscribe(
                    this, [this, index](AtlasHolderPtr a) { OnAtlasChoosed(a, index); });
            }
        // White and 0 are placeholders: the colour arrives through OnAtlasChoosed, the share
        // through OnAreaSizeChanged.
        row->Init(RankProps{character, 0, rt::Rgba::White()});
        if (row->nameTMP) {
            bool player = character && character->GetComponent<PlayerWinLoseHandler>();
            // The count advances for opponents only, so a player listed second of three gives "CPU
            // 1", "YOU", "CPU 2".
            row->nameTMP->SetText(player ? playerLabel : opponentLabel + " " + std::to_string(++opponents));
        }
        uiRanks.emplace_back(row);
        oldPositions.push_back(AnchoredOf(uiRanks.back()));
    }
    // Every new row has share 0, so the stable sort keeps the order of areaDatas, and
    // oldPositions, filled in that order, still matches sortedUiRanks.
    Sort();
}

void UIRankManager::OnAtlasChoosed(const AtlasHolderPtr& atlas, int uiRankIndex) {
    if (!atlas || uiRankIndex < 0 || size_t(uiRankIndex) >= uiRanks.size()) return;
    if (UIRank* row = uiRanks[size_t(uiRankIndex)].Get()) row->SetBGColor(atlas->atlasColor);
}

// Updates the row of the character whose area changed, then restarts the glide for the whole
// board, since one new share can shift several places.
void UIRankManager::OnAreaSizeChanged(const AreaData& areaData) {
    for (const auto& row : uiRanks)
        if (row && row->rankProps.character == areaData.areaCreator)
            row->SetPercentage(areaData.areaPercentage);
    ReSort();
}

// Works on a copy so that uiRanks keeps its registration order. Stability matters for ties: rows
// with equal shares stay in that order instead of swapping places from one sort to the next.
void UIRankManager::Sort() {
    sortedUiRanks = uiRanks;
    std::stable_sort(
        sortedUiRanks.begin(), sortedUiRanks.end(),
        [](const rt::Ref<UIRank>& a, const rt::Ref<UIRank>& b) { return SortKey(a) > SortKey(b); });
}

// May run in mid-glide: the starting points are the rows' present positions, so they turn towards
// their new slots without a jump.
void UIRankManager::ReSort() {
    deltaTime = 0;
    shouldShort = true;
    // Sort overwrites the old order, which is needed below to tell which rows move up.
    std::vector<rt::Ref<UIRank>> before = sortedUiRanks;
    Sort();
    // Recorded only after sorting, because Update pairs entry k with the row now in place k.
    oldPositions.clear();
    for (const auto& row : sortedUiRanks)
        oldPositions.push_back(AnchoredOf(row));
    // A row that moves up glides over the rows it passes: drawn after them, its opaque plate hides their
    // text, so two labels never show on top of each other.
    for (size_t k = 0; k < sortedUiRanks.size(); ++k) {
        // From A, B, C to C, A, B only C is raised: its old index 2 is above its new 0, while A
        // and B move down.
        auto was = std::find(before.begin(), before.end(), sortedUiRanks[k]);
        if (was != before.end() && size_t(was - before.begin()) > k)
            if (UIRank* row = sortedUiRanks[k].Get()) row->transform().SetAsLastSibling();
    }
}

bool UIRankManager::LevelOver() {
    Core::StateHandler* states = Core::StateHandler::Instance();
    // Without a state handler the level counts as not over.
    const Core::State state = states ? states->GetCurrentState() : Core::State::Start;
    return state == Core::State::Win || state == Core::State::Fail;
}

void UIRankManager::OnStateChanged(Core::State state) {
    // At the end of the level the rows left close up into the slots from the top: after a win by
    // elimination the winner's row ends in the first slot.
    if (state == Core::State::Win || state == Core::State::Fail) ReSort();
}

void UIRankManager::Update() {
    if (!shouldShort) return;
    // Reached one frame after the glide passes its end; writes the exact slots and stops the work
    // until the next ReSort.
    if (deltaTime > 1) {
        for (size_t k = 0; k < sortedUiRanks.size(); ++k)
            if (rt::RectTransform* rect = RectOf(sortedUiRanks[k]))
                rect->anchoredPosition = RankingPosition(k);
        shouldShort = false;
        return;
    }
    // Counts in glide lengths, not seconds: with a duration of 0.75, a frame of 0.03 s adds 0.04,
    // so a glide takes about 25 such frames.
    deltaTime += rt::Time::deltaTime() / duration;
    const float t = rt::Clamp01(deltaTime);
    for (size_t k = 0; k < sortedUiRanks.size() && k < oldPositions.size(); ++k)
        if (rt::RectTransform* rect = RectOf(sortedUiRanks[k])) {
            rt::Vec2 from{oldPositions[k].x, oldPositions[k].y};
            // Linear: a row going from y 15 to 55 stands at 35 when t is 0.5.
            rect->anchoredPosition = from + (RankingPosition(k) - from) * t;
        }
}

void UIRankManager::OnCharacterEliminated(CharacterWinLoseHandler* character) {
    if (!character) return;
    CharacterAreaCreator* creator = character->GetComponent<CharacterAreaCreator>();
    for (size_t i = 0; i < uiRanks.size(); ++i)
        if (uiRanks[i] && uiRanks[i]->rankProps.character.Get() == creator) {
            // The object is taken before the erase, which shifts the later rows down and would
            // make index i name another row.
            rt::GameObject& row = uiRanks[i]->gameObject();
            // Only uiRanks shrinks here. sortedUiRanks keeps its entry until the next Sort, so
            // during play the other rows hold their places until a share changes.
            uiRanks.erase(uiRanks.begin() + std::ptrdiff_t(i));
            rt::Engine::Current().Destroy(row);
            // The last elimination ends the level before this row leaves: close the gap now.
            if (LevelOver()) ReSort();
            // The erase has changed the vector being walked, so the loop must not go on.
            return;
        }
}

RT_REGISTER_COMPONENT(UIRankManager, [](rt::ContentReader& r, UIRankManager& c) {
    r.Reference("uiRanksContainer", c.uiRanksContainer);
    r.Template("uiRankPrefab", c.uiRankPrefab);
    r.Field("duration", c.duration);
    r.Field("playerLabel", c.playerLabel);
    r.Field("opponentLabel", c.opponentLabel);
});

} // namespace Orvo
