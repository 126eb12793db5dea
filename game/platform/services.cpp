/*
 * Keeps one process-wide record, built with null members on first use.
 */
#include "game/platform/services.h"

namespace game::platform {

Services& services() {
    static Services installed;
    return installed;
}

}  // namespace game::platform
