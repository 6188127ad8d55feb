// The scene's state as at process start, for tests.
#include "scene/scene_testing.h"

#include <algorithm>
#include <iterator>

#include "scene/pace.h"
#include "scene/particle_cloud.h"
#include "scene/star_field.h"

void ResetSceneForTesting() {
    ResetRandomForTesting();
    std::fill(std::begin(stars), std::end(stars), Star{});
    std::fill(std::begin(particles), std::end(particles), Particle{});
    std::fill(std::begin(depthsBeforeStep), std::end(depthsBeforeStep), 0);
    std::fill(std::begin(positionsBeforeStep), std::end(positionsBeforeStep), ParticlePosition{});
    // Back to one step per frame. Cleared counters have `counting` false, so the next CountSteps
    // call measures no interval and cannot take a smaller song time for a clock that went back.
    paceState = PaceState{};
    starFieldSteps = StepCounter{};
    particleCloudSteps = StepCounter{};
}
