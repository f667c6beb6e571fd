#pragma once
// The rank board: one row per character, sorted by share (highest first), gliding to their slots on every
// share change; a row leaves when its character is eliminated.

#include <array>
#include <string>
#include <vector>

#include "game/areas/AreaData.h"
#include "game/core/State.h"
#include "game/presentation/AtlasHolderSO.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"

namespace rt {
class Transform;
class Template;
} // namespace rt

namespace Orvo {

class UIRank;
class CharacterWinLoseHandler;

class UIRankManager : public rt::Component {
public:
    /// Row slots as anchored positions, first place at the top, 20 units apart.
    static constexpr std::array<rt::Vec2, 4> _rankingPositions{{{0, 55}, {0, 35}, {0, 15}, {0, -5}}};
    /// The slot of display place k; places past the table continue its spacing.
    static rt::Vec2 RankingPosition(size_t k);

    rt::Ref<rt::Transform> uiRanksContainer;
    std::shared_ptr<const rt::Template> uiRankPrefab;
    /// Label of the player's row and prefix of the opponents' rows ("CPU 1", "CPU 2", …).
    std::string playerLabel = "YOU";
    std::string opponentLabel = "CPU";

    /// Rows in registration order; eliminated rows removed.
    std::vector<rt::Ref<UIRank>> uiRanks;
    /// Rows in display order.
    std::vector<rt::Ref<UIRank>> sortedUiRanks;
    /// Where each row of sortedUiRanks stood when the current glide began.
    std::vector<rt::Vec3> oldPositions;
    bool shouldShort = true;
    float deltaTime = 0;
    /// Glide time, seconds.
    float duration = 0.75f;

    void InitUIRankings(const std::vector<AreaData>& areaDatas);
    void OnAreaSizeChanged(const AreaData& areaData);
    void OnCharacterEliminated(CharacterWinLoseHandler* character);
    void OnAtlasChoosed(const AtlasHolderPtr& atlas, int uiRankIndex);
    /// At the end of the level (Win or Fail) the remaining rows glide into the slots from the top.
    void OnStateChanged(Core::State state);

    void Awake() override;
    void Update() override;

private:
    void Sort();
    void ReSort();
    /// The level is decided (Win or Fail).
    static bool LevelOver();
};

} // namespace Orvo
