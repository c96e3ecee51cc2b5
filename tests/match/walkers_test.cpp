// The people and vehicles around a court: the route rule (turn on the spot, go straight, loop or come
// back), the turning rates and arrival distances, the animation states, Die and the resets; and the
// dressing every court gets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "match/human_controller.h"
#include "match/vehicle_controller.h"
#include "match_fixture.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/renderer.h"

namespace {

using engine::Vec3;

// Every Frames(n) step is this long, so at a timeScale of 1 a count of 60 is one second of game
// time. The frame counts and distances expected below are worked out from it.
constexpr double kDt = 1.0 / 60.0;

// One leg of a route: the target and how it was chosen.
struct Leg {
    // -1 stands for the start position on the way home; it is not an index into the route.
    int index;
    // Needed besides index and target because a route passes the same point both ways: p1 on the
    // way out and p1 on the way back are different legs.
    bool returning;
    Vec3 target;
    // Compares all three fields, so a change in just one of them counts as a new leg in Legs().
    bool operator==(const Leg&) const = default;
};

// Lets gtest print a leg readably when a comparison fails. It has to stay in the namespace of Leg,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Leg& l) {
    return os << "{" << l.index << (l.returning ? " back " : " out ") << "(" << l.target.x << "," << l.target.y << ","
              << l.target.z << ")}";
}

// Runs walkers in a bare engine with no court or match around them. Human() and Vehicle() return a
// walker that is already awake, Frames() advances time, and Legs() records the route decisions.
// The engine is shared by all cases within one test, which is why looped cases destroy their
// walker before the next one.
class Walkers : public ::testing::Test {
protected:
    // A walker placed at `start` facing +z. The object is built inactive so the route is set before the
    // controller wakes, as a scene build does.
    HumanController* Human(HumanType type, Vec3 start, std::vector<Vec3> route, bool male = true,
                           std::string fixedAni = "") {
        engine::GameObject* obj = Placed("Person", start);
        auto* animator = obj->AddComponent<engine::Animator>();
        // The tests compare currentState() with these names, so a state that a test expects must
        // be added here. HumanIdle00 is used only as a fixed state.
        for (const char* s : {"HumanIdle00", "HumanIdle01", "HumanIdle04", "HumanIdle05", "HumanWalkingM01",
                              "HumanWalkingF01", "HumanRunningM01", "HumanRunningF01"})
            animator->AddState(s, 1.0f, true);
        for (const char* s : {"HumanDying1", "HumanDying2", "HumanDying3"}) animator->AddState(s, 1.0f, false);
        auto* human = obj->AddComponent<HumanController>();
        human->typeHuman = type;
        human->isMale = male;
        human->fixedAni = std::move(fixedAni);
        human->pointPath = std::move(route);
        // Has to come after the fields are set: waking the controller already derives
        // arriveDistance and picks the animation, and tests read both without running a frame.
        obj->SetActive(true);
        return human;
    }
    VehicleController* Vehicle(float speed, Vec3 start, std::vector<Vec3> route) {
        engine::GameObject* obj = Placed("Car", start);
        auto* vehicle = obj->AddComponent<VehicleController>();
        vehicle->speedMove = speed;
        vehicle->pointPath = std::move(route);
        // As with people, the speed must be set before this, because arriveDistance is worked out
        // from it on waking.
        obj->SetActive(true);
        return vehicle;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Frame(kDt);
    }
    // A template because the two controllers are separate classes that share only the names of
    // these three fields.
    template <class W>
    static Leg LegOf(const W& w) {
        return {w.pointIndex, w.isReturning, w.targetPoint};
    }
    // The legs a walker goes through, from the current one, until `count` were seen.
    template <class W>
    std::vector<Leg> Legs(W* w, size_t count, int maxFrames = 60 * 120) {
        // The leg in progress counts as the first entry, so a count of 3 waits for two changes.
        std::vector<Leg> legs{LegOf(*w)};
        // The cap of 7200 frames is two minutes. A walker that never changes its leg gives a short
        // list instead of hanging the test, so callers must check the size before indexing.
        for (int i = 0; i < maxFrames && legs.size() < count; ++i) {
            Frames(1);
            // Looks once per frame, so a leg is recorded only if it is still current at the end of
            // a frame.
            if (!(LegOf(*w) == legs.back())) legs.push_back(LegOf(*w));
        }
        return legs;
    }
    static engine::Animator* AnimatorOf(engine::Component* c) { return c->GetComponent<engine::Animator>(); }

    engine::Engine e;

private:
    // The position is set while the object is inactive, so the controller finds it in place when
    // it wakes. The caller must activate the object once its components are set up.
    engine::GameObject* Placed(const char* name, Vec3 start) {
        engine::GameObject* obj = e.CreateObject(name);
        obj->SetActive(false);
        obj->transform().localPosition = start;
        return obj;
    }
};

// Expected legs are listed past the point where the route starts over, to show that it repeats. In
// the loop case the last point is about 0.07 from the start, so index 2 is followed by index 0
// with returning still false, and the start itself is never a target.
TEST_F(Walkers, RoutesRunBackAndForthOrAsALoop) {
    const Vec3 start{0, 0, 0}, p0{0, 0, 3}, p1{3, 0, 3}, p2{3, 0, 6};
    struct Case {
        const char* name;
        std::vector<Vec3> route;
        std::vector<Leg> legs;
    } cases[] = {
        // The start position is the target twice in a row: once as the way back, once as reached.
        {"one point", {p0}, {{0, false, p0}, {0, true, start}, {-1, true, start}, {0, false, p0}, {0, true, start}}},
        {"back and forth",
         {p0, p1, p2},
         {{0, false, p0}, {1, false, p1}, {2, false, p2}, {1, true, p1}, {0, true, p0}, {-1, true, start},
          {0, false, p0}, {1, false, p1}}},
        {"loop",
         {p0, p1, {0.05f, 0, 0.05f}},
         {{0, false, p0}, {1, false, p1}, {2, false, {0.05f, 0, 0.05f}}, {0, false, p0}, {1, false, p1},
          {2, false, {0.05f, 0, 0.05f}}, {0, false, p0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runners move at 2 units a second, twice the walking speed, which gets through the listed
        // legs well within the frame cap.
        HumanController* h = Human(HumanType::running, start, c.route);
        EXPECT_EQ(Legs(h, c.legs.size()), c.legs);
        e.DestroyImmediate(h->gameObject());
    }
}

TEST_F(Walkers, ALastPointWithinATenthOfTheStartMakesALoop) {
    const Vec3 p0{0, 0, 3};
    struct Case {
        float lastX;
        // Both outcomes head for p0 with index 0, so only the returning flag tells a loop from the
        // way back.
        Leg afterLast;
    } cases[] = {
        {0.0f, {0, false, p0}},
        {0.1f, {0, false, p0}},  // exactly 0.1 away: still a loop
        {0.12f, {0, true, p0}},  // back along the route: the point before the last
        {0.5f, {0, true, p0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastX);
        const Vec3 last{c.lastX, 0, 0};
        VehicleController* v = Vehicle(5, {0, 0, 0}, {p0, last});
        // Three legs are enough: out to p0, out to the last point, and then the choice this test
        // is about.
        const std::vector<Leg> legs = Legs(v, 3);
        // Guards the indexing below in case Legs() ran into its frame cap.
        ASSERT_EQ(legs.size(), 3u);
        EXPECT_EQ(legs[1], (Leg{1, false, last}));
        EXPECT_EQ(legs[2], c.afterLast);
        e.DestroyImmediate(v->gameObject());
    }
}

// The walker faces +z and its point lies on +x, so the route opens with a quarter turn; 20 seconds
// then cover the way there and back with further turns.
TEST_F(Walkers, AWalkerTurnsOnTheSpotAndOnlyMovesOnceItFacesItsTarget) {
    HumanController* h = Human(HumanType::walking, {0, 0, 0}, {{4, 0, 0}});
    engine::Transform& t = h->transform();
    int moves = 0, turns = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        // Read before the frame, because the state at its start decides what the frame may do: the
        // frame that completes a turn must not move the walker either.
        const bool turning = h->isTurning;
        const Vec3 before = t.localPosition;
        Frames(1);
        if (turning) {
            ++turns;
            EXPECT_EQ(t.localPosition, before) << "frame " << i;
        } else if (!(t.localPosition == before)) {
            ++moves;
            // Straight toward the target along its own forward axis.
            const Vec3 step = t.localPosition - before;
            // One unit a second, so about 0.0167 units per frame.
            EXPECT_NEAR(step.length(), 1.0 * kDt, 1e-4);
            EXPECT_NEAR(engine::Dot(step.normalized(), t.forward()), 1.0, 1e-4);
        }
        EXPECT_LE(std::fabs(t.localPosition.z), 1e-4f) << "stays on the line between start and point";
        // The limits reach 0.7 beyond the start and the point, a little more than the walker's
        // arrival distance of 0.6.
        EXPECT_GE(t.localPosition.x, -0.7f);
        EXPECT_LE(t.localPosition.x, 4.7f);
    }
    // Without these counts the loop would also pass for a walker that never turned or never moved.
    EXPECT_GT(turns, 0);
    EXPECT_GT(moves, 0);
}

TEST_F(Walkers, PeopleTurnAtTwoHundredDegreesASecondAndVehiclesAtOneHundred) {
    // Facing +z with the first point straight behind: a half turn.
    struct Case {
        bool vehicle;
        float degreesPerSecond;
    } cases[] = {{false, 200}, {true, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle ? "vehicle" : "person");
        engine::Component* w = c.vehicle ? static_cast<engine::Component*>(Vehicle(1, {0, 0, 0}, {{0, 0, -5}}))
                                         : Human(HumanType::walking, {0, 0, 0}, {{0, 0, -5}});
        auto turning = [&] {
            return c.vehicle ? static_cast<VehicleController*>(w)->isTurning : static_cast<HumanController*>(w)->isTurning;
        };
        const float perFrame = c.degreesPerSecond * static_cast<float>(kDt);
        int frames = 0;
        // The limit ends the loop if the turn never finishes; the frame count below then fails.
        while (turning() && frames < 1000) {
            const engine::Quat before = w->transform().localRotation;
            Frames(1);
            ++frames;
            // The 0.01 degrees allow for rounding in the quaternions.
            EXPECT_LE(walker_route::Angle(before, w->transform().localRotation), perFrame + 0.01f);
        }
        // A person turns 200 / 60 = 3.33 degrees per frame and needs 54 frames for 180; a vehicle
        // turns 1.67 and needs 108. Subtracting 1e-3 keeps a rounding error such as 54.00001 from
        // being raised to 55.
        EXPECT_EQ(frames, static_cast<int>(std::ceil(180.0f / perFrame - 1e-3f)));
        EXPECT_NEAR(engine::Dot(w->transform().forward(), {0, 0, -1}), 1.0, 1e-5) << "faces the point exactly";
        e.DestroyImmediate(w->gameObject());
    }
}

// People get their distance from their type: walking at 1 gives 0.1 + 0.5 = 0.6 and running at 2
// gives 0.7. Standing people have 0.6 as well, although they do not move.
TEST_F(Walkers, ThePointCountsAsReachedAtATenthOfTheSpeedPlusHalfAUnit) {
    struct Case {
        HumanType type;
        float expected;
    } people[] = {{HumanType::standing, 0.6f}, {HumanType::walking, 0.6f}, {HumanType::running, 0.7f}};
    for (const Case& c : people) {
        HumanController* h = Human(c.type, {0, 0, 0}, {{0, 0, 5}});
        EXPECT_FLOAT_EQ(h->arriveDistance, c.expected) << static_cast<int>(c.type);
    }
    struct VehicleCase {
        float speed;
        float pointAhead;
        bool reached;
    } vehicles[] = {{3, 0.79f, true}, {3, 0.85f, false}, {0, 0.45f, false}, {10, 1.49f, true}};
    for (const VehicleCase& c : vehicles) {
        SCOPED_TRACE(c.speed);
        VehicleController* v = Vehicle(c.speed, {0, 0, 0}, {{0, 0, c.pointAhead}});
        EXPECT_FLOAT_EQ(v->arriveDistance, c.speed * 0.1f + 0.5f);
        Frames(1);  // already facing it: the turn ends at once, then the arrival check
        // Reaching the only point of a route turns the vehicle back, so isReturning shows the
        // arrival. That holds because each point is more than 0.1 from the start; a closer one
        // would make a loop.
        EXPECT_EQ(v->isReturning, c.reached);
        e.DestroyImmediate(v->gameObject());
    }
}

TEST_F(Walkers, TheAnimationFollowsTypeAndGenderUnlessAFixedStateIsSet) {
    struct Case {
        HumanType type;
        bool male;
        std::string fixedAni;
        std::set<std::string> states;
    } cases[] = {
        {HumanType::walking, true, "", {"HumanWalkingM01"}},
        {HumanType::walking, false, "", {"HumanWalkingF01"}},
        {HumanType::running, true, "", {"HumanRunningM01"}},
        {HumanType::running, false, "", {"HumanRunningF01"}},
        {HumanType::standing, true, "", {"HumanIdle01", "HumanIdle05"}},
        {HumanType::standing, false, "", {"HumanIdle01", "HumanIdle04"}},
        {HumanType::standing, true, "HumanIdle00", {"HumanIdle00"}},
        {HumanType::walking, false, "HumanIdle00", {"HumanIdle00"}},
        {HumanType::running, true, "HumanIdle04", {"HumanIdle04"}},
    };
    for (const Case& c : cases) {
        std::set<std::string> seen;
        // A standing person draws one of two states at random, so many are built per case. The set
        // must end up with both states and no other.
        for (int i = 0; i < 40; ++i) {
            HumanController* h = Human(c.type, {0, 0, 0}, {{0, 0, 5}}, c.male, c.fixedAni);
            seen.insert(AnimatorOf(h)->currentState());
            // No frame has run yet, so the state must be at its very beginning.
            EXPECT_EQ(AnimatorOf(h)->normalizedTime(), 0.0f);
            e.DestroyImmediate(h->gameObject());
        }
        EXPECT_EQ(seen, c.states) << static_cast<int>(c.type) << (c.male ? " male " : " female ") << c.fixedAni;
    }
    // The fixed state changes only the animation: the walker still walks at its speed.
    HumanController* h = Human(HumanType::running, {0, 0, 0}, {{0, 0, 5}}, true, "HumanIdle00");
    EXPECT_FLOAT_EQ(h->moveSpeed, 2);
    Frames(30);
    // The point is straight ahead, so half a second at speed 2 covers about one unit; 0.5 leaves
    // room for the first frames.
    EXPECT_GT(h->transform().localPosition.z, 0.5f);
}

TEST_F(Walkers, StandingPeopleAndStillVehiclesNeverMove) {
    HumanController* h = Human(HumanType::standing, {1, 0, 1}, {{1, 0, 5}, {5, 0, 5}});
    // The point lies to the side, so a vehicle that turned without driving would be noticed by the
    // rotation check.
    VehicleController* v = Vehicle(0, {3, 0, 3}, {{-3, 0, 3}});
    const engine::Quat hr = h->transform().localRotation, vr = v->transform().localRotation;
    Frames(300);
    EXPECT_EQ(h->transform().localPosition, (Vec3{1, 0, 1}));
    EXPECT_EQ(v->transform().localPosition, (Vec3{3, 0, 3}));
    EXPECT_EQ(walker_route::Angle(hr, h->transform().localRotation), 0.0f);
    EXPECT_EQ(walker_route::Angle(vr, v->transform().localRotation), 0.0f);
}

// In these cases the horizontal direction to the target is missing or zero, and normalizing a zero
// vector could put NaN into the rotation. The point straight above also shows that a walker does
// not climb to it.
TEST_F(Walkers, WithoutRoutePointsOrDirectionAWalkerKeepsItsPlaceAndRotation) {
    struct Case {
        const char* name;
        std::vector<Vec3> route;
    } cases[] = {
        {"no points", {}},
        {"its own position", {{2, 0, 2}}},  // nothing to face: counts as facing it
        {"straight above it", {{2, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HumanController* h = Human(HumanType::walking, {2, 0, 2}, c.route);
        // A rotation other than the default, so falling back to identity would be noticed.
        h->transform().localRotation = engine::Quat::Euler({0, 30, 0});
        Frames(120);
        const engine::Quat r = h->transform().localRotation;
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) && std::isfinite(r.w));
        EXPECT_LT(walker_route::Angle(r, engine::Quat::Euler({0, 30, 0})), 1e-3f);
        EXPECT_EQ(h->transform().localPosition, (Vec3{2, 0, 2}));
        e.DestroyImmediate(h->gameObject());
    }
}

TEST_F(Walkers, DieStopsForGoodAndASecondDieDoesNotReplayTheDyingState) {
    HumanController* h = Human(HumanType::walking, {0, 0, 0}, {{0, 0, 5}});
    Frames(60);
    h->Die();
    engine::Animator* a = AnimatorOf(h);
    const std::string state = a->currentState();
    EXPECT_TRUE(state == "HumanDying1" || state == "HumanDying2" || state == "HumanDying3") << state;
    // Taken after the first Die, so a replay would show in the count even if the same dying state
    // were drawn again.
    const int plays = a->playCount();
    const Vec3 at = h->transform().localPosition;
    Frames(30);
    h->Die();
    EXPECT_EQ(a->playCount(), plays);
    EXPECT_EQ(a->currentState(), state);
    Frames(60);
    EXPECT_EQ(h->transform().localPosition, at);
    EXPECT_TRUE(h->isDead);

    // All three dying states are drawn.
    std::set<std::string> dying;
    for (int i = 0; i < 60; ++i) {
        // An empty route is enough here, since dying does not depend on having somewhere to go.
        HumanController* other = Human(HumanType::standing, {0, 0, 0}, {});
        other->Die();
        dying.insert(AnimatorOf(other)->currentState());
        e.DestroyImmediate(other->gameObject());
    }
    EXPECT_EQ(dying, (std::set<std::string>{"HumanDying1", "HumanDying2", "HumanDying3"}));

    VehicleController* v = Vehicle(3, {5, 0, 0}, {{5, 0, 10}});
    Frames(30);
    v->Die();
    const Vec3 vat = v->transform().localPosition;
    Frames(60);
    EXPECT_EQ(v->transform().localPosition, vat);
}

TEST_F(Walkers, AResetReturnsToTheStartPoseAndTheStartOfTheRoute) {
    const engine::Quat facing = engine::Quat::Euler({0, 45, 0});
    HumanController* h = Human(HumanType::running, {1, 0, 1}, {{1, 0, 6}, {6, 0, 6}});
    h->transform().localRotation = facing;
    // The facing was changed after the walker woke, so the stored start rotation is set along with
    // it; the reset is expected to restore this one.
    h->startRotation = facing;
    VehicleController* v = Vehicle(4, {-1, 0, -1}, {{-1, 0, -8}, {-6, 0, -8}});
    // Long enough for the runner to pass its first point: 45 degrees take about 0.23 s, and the
    // 4.3 units up to the arrival distance take 2.15 s at speed 2. The check on pointIndex below
    // relies on this.
    Frames(60 * 3);
    h->Die();
    v->Die();
    ASSERT_NE(h->pointIndex, 0);
    h->ResetHuman();
    v->ResetVehicle();
    EXPECT_EQ(h->transform().localPosition, (Vec3{1, 0, 1}));
    EXPECT_LT(walker_route::Angle(h->transform().localRotation, facing), 1e-4f);
    EXPECT_EQ(LegOf(*h), (Leg{0, false, {1, 0, 6}}));
    // The restored facing is 45 degrees off the first point, so the route has to begin with a turn
    // again.
    EXPECT_TRUE(h->isTurning);
    EXPECT_FALSE(h->isDead);
    EXPECT_EQ(AnimatorOf(h)->currentState(), "HumanRunningM01");
    EXPECT_EQ(v->transform().localPosition, (Vec3{-1, 0, -1}));
    EXPECT_EQ(LegOf(*v), (Leg{0, false, {-1, 0, -8}}));
    EXPECT_FALSE(v->isDead);
    // The half turn takes 108 of these frames, which leaves about 42 for driving.
    Frames(150);  // the vehicle first makes its half turn
    EXPECT_NE(h->transform().localPosition, (Vec3{1, 0, 1})) << "on the move again";
    EXPECT_NE(v->transform().localPosition, (Vec3{-1, 0, -1}));
}

TEST_F(Walkers, TheyRunOnGameTimeInTheLateUpdate) {
    HumanController* h = Human(HumanType::walking, {0, 0, 0}, {{0, 0, 5}});
    Frames(60);
    const Vec3 at = h->transform().localPosition;
    e.time().timeScale = 0;
    Frames(60);
    EXPECT_EQ(h->transform().localPosition, at);
    e.time().timeScale = 1;
    Frames(60);
    // One second at walking speed is about one unit. The point is 5 away, so no turn interrupts
    // the walk during this test.
    EXPECT_GT(h->transform().localPosition.z, at.z + 0.9f);
}

// The dressing of the real courts.
class CourtWalkers : public match_test::MatchTest {
protected:
    // Returns a copy of the child list, or an empty one if the court has no "Walkers" object, so
    // the test then fails on its counts instead of using a null pointer.
    std::vector<engine::GameObject*> Figures() {
        engine::GameObject* root = e().Find("Walkers");
        return root ? std::vector<engine::GameObject*>(root->transform().children()) : std::vector<engine::GameObject*>{};
    }
};

TEST_F(CourtWalkers, EveryCourtHasPeopleAndTrafficClearOfThePlayThatNeverTouchIt) {
    std::set<std::string> dressings;
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        Enter(row, PlayMode::Offline, [](TestApp& t) {
            // Raises SceneTime for every court far above the 40 seconds played below.
            for (auto& court : t.gd()->ScenesList) court.SceneTime = 1000;
        });
        // Gathered once and used through the whole run, so the figures must stay alive until the
        // next court is entered.
        const auto figures = Figures();
        int people = 0, moving = 0, vehicles = 0;
        std::string dressing;
        for (engine::GameObject* f : figures) {
            auto* renderer = f->GetComponent<engine::Renderer>();
            ASSERT_NE(renderer, nullptr) << f->name();
            // Checks the children too: without a collider, no part of a figure can deflect the
            // ball.
            EXPECT_TRUE(f->GetComponentsInChildren<engine::Collider>(true).empty()) << f->name();
            ASSERT_NE(f->GetComponent<engine::Animator>(), nullptr) << f->name();
            // The names joined in child order identify a court's dressing, so a different order
            // also counts as different.
            dressing += f->name() + " ";
            if (auto* h = f->GetComponent<HumanController>()) {
                EXPECT_EQ(renderer->mesh, "human");
                ++people;
                if (h->typeHuman != HumanType::standing) ++moving;
                EXPECT_FALSE(f->GetComponent<engine::Animator>()->currentState().empty()) << f->name();
            } else {
                ASSERT_NE(f->GetComponent<VehicleController>(), nullptr) << f->name();
                EXPECT_EQ(renderer->mesh, "vehicle");
                ++vehicles;
            }
        }
        EXPECT_GE(people, 3);
        EXPECT_GE(moving, 2);
        // The arena (the last court) is indoors: no road behind it, so no traffic.
        if (row == 7) {
            EXPECT_EQ(vehicles, 0);
        } else {
            EXPECT_GE(vehicles, 1);
        }
        dressings.insert(dressing);
        // Over 40 s of play (a runner's lap, a walker's way there and back) nobody comes near the
        // shooting positions, the flight or the hoop: beside the court (|x| >= 9) or behind the
        // board (z >= 5).
        for (int i = 0; i < 40; ++i) {
            // Positions are sampled once a second, not on every frame.
            Run(1);
            for (engine::GameObject* f : figures) {
                const Vec3 p = f->transform().position();
                // One condition is enough: a figure at x 3, z 6 is behind the board and passes,
                // while one at x 3, z 4 fails.
                EXPECT_TRUE(std::fabs(p.x) >= 9 || p.z >= 5) << f->name() << " at " << p.x << "," << p.z;
                EXPECT_LE(std::fabs(p.x), 20) << f->name();
                EXPECT_LE(std::fabs(p.z), 20) << f->name();
            }
        }
    }
    // Requires only that the eight courts are not all dressed the same; some may share a dressing.
    EXPECT_GE(dressings.size(), 2u) << "courts differ";
}

}  // namespace
