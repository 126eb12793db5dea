/*
 * Merges one set of stage names into another, list by list, keeping order and duplicates;
 * returning itself lets calls be chained.
 */
#include "game/interaction/scene_names.h"

namespace game {

StageNames& StageNames::add(const StageNames& more) {
    objects.insert(objects.end(), more.objects.begin(), more.objects.end());
    sounds.insert(sounds.end(), more.sounds.begin(), more.sounds.end());
    operations.insert(operations.end(), more.operations.begin(), more.operations.end());
    paths.insert(paths.end(), more.paths.begin(), more.paths.end());
    return *this;
}

}  // namespace game
