#include "content/court_walkers.h"

#include <cstdint>
#include <string>
#include <vector>

#include "match/human_controller.h"
#include "match/vehicle_controller.h"
#include "platform/anim/animator.h"
#include "platform/render/renderer.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;

// Where the dressing may go. The play area is the shooting positions (|x| <= 7, -9 <= z <= -2), the
// flight to the hoop at the origin, the board just behind it and the camera behind the ball; so
// people keep |x| >= 9 beside the court or z >= 6 behind the board, and the road runs at z >= 14.
struct Person {
    const char* name;
    Vec3 at;
    float yaw;  // degrees about y; 0 faces +z (away from the camera)
    HumanType type;
    bool male;
    const char* fixedAni;  // "" lets the controller pick by type and gender
    std::vector<Vec3> route;
    Color color;
};

struct Vehicle {
    const char* name;
    Vec3 at;
    float yaw;
    float speed;
    std::vector<Vec3> route;
    Color color;
};

struct Dressing {
    std::vector<Person> people;
    std::vector<Vehicle> vehicles;
};

// A city street: a crowd standing about, passers-by, a jogger's loop, and two cars going round the
// block half a lap apart at the same speed, so they never meet.
Dressing City() {
    return {
        {
            {"Onlooker", {-10, 0, 6}, 180, HumanType::standing, true, "", {}, {0.20f, 0.35f, 0.75f}},
            {"Onlooker", {-11, 0, 4}, 150, HumanType::standing, false, "", {}, {0.85f, 0.25f, 0.35f}},
            {"Onlooker", {10.5f, 0, -3}, -90, HumanType::standing, false, "HumanIdle00", {}, {0.95f, 0.75f, 0.20f}},
            // Back and forth along the fence behind the board, one point away from the start.
            {"Walker", {-8, 0, 9}, 90, HumanType::walking, true, "", {{8, 0, 9}}, {0.30f, 0.60f, 0.30f}},
            // Back and forth beside the court.
            {"Walker", {12, 0, -6}, 0, HumanType::walking, false, "", {{12, 0, 0}, {13, 0, 4}}, {0.60f, 0.30f, 0.70f}},
            // A closed loop: the last point is the start.
            {"Runner", {-6, 0, 11}, 90, HumanType::running, true, "",
             {{6, 0, 11}, {6, 0, 12.5f}, {-6, 0, 12.5f}, {-6, 0, 11}}, {0.90f, 0.45f, 0.10f}},
        },
        {
            {"Car", {-16, 0, 15}, 90, 3.5f, {{16, 0, 15}, {16, 0, 18}, {-16, 0, 18}, {-16, 0, 15}}, {0.80f, 0.10f, 0.10f}},
            {"Van", {16, 0, 18}, -90, 3.5f, {{-16, 0, 18}, {-16, 0, 15}, {16, 0, 15}, {16, 0, 18}}, {0.90f, 0.90f, 0.92f}},
        },
    };
}

// A beach front: sunbathers standing about, joggers on the promenade and one buggy.
Dressing Beach() {
    return {
        {
            {"Onlooker", {-10, 0, 5}, 160, HumanType::standing, false, "", {}, {0.95f, 0.55f, 0.70f}},
            {"Onlooker", {11, 0, 2}, -120, HumanType::standing, true, "", {}, {0.10f, 0.70f, 0.70f}},
            {"Walker", {9.5f, 0, -8}, 0, HumanType::walking, true, "", {{9.5f, 0, 3}}, {0.95f, 0.80f, 0.20f}},
            {"Runner", {-7, 0, 8}, 90, HumanType::running, false, "", {{7, 0, 8}, {7, 0, 10}, {-7, 0, 10}, {-7, 0, 8}},
             {0.85f, 0.20f, 0.25f}},
            {"Runner", {-12, 0, -7}, 0, HumanType::running, true, "", {{-12, 0, 2}, {-13, 0, 6}}, {0.20f, 0.55f, 0.90f}},
        },
        {
            {"Buggy", {-14, 0, 16}, 90, 2.5f, {{14, 0, 16}, {-14, 0, 16}}, {0.95f, 0.85f, 0.30f}},
        },
    };
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The animation states the controllers play; the dying ones hold their last frame.
void AddHumanStates(engine::Animator* animator) {
    for (const char* idle : {"HumanIdle00", "HumanIdle01", "HumanIdle04", "HumanIdle05"}) animator->AddState(idle, 2.0f, true);
    for (const char* walk : {"HumanWalkingM01", "HumanWalkingF01"}) animator->AddState(walk, 1.0f, true);
    for (const char* run : {"HumanRunningM01", "HumanRunningF01"}) animator->AddState(run, 0.6f, true);
    for (const char* dying : {"HumanDying1", "HumanDying2", "HumanDying3"}) animator->AddState(dying, 1.2f, false);
}

engine::GameObject* Figure(engine::Engine& e, engine::GameObject* parent, const char* name, const char* mesh, Vec3 at,
                           float yaw, Color color) {
    engine::GameObject* obj = e.CreateObject(name, parent);
    obj->transform().localPosition = at;
    obj->transform().localRotation = engine::Quat::Euler({0, yaw, 0});
    auto* renderer = obj->AddComponent<engine::Renderer>();
    renderer->mesh = mesh;
    renderer->material().name = std::string(mesh) + "Paint";
    renderer->material().color = color;
    return obj;
}

Vec3 Mirrored(Vec3 p, bool mirror) { return mirror ? Vec3{-p.x, p.y, p.z} : p; }

}  // namespace

void AddCourtWalkers(engine::Engine& e, const CourtDefinition& court, bool traffic) {
    const Dressing dressing = court.music == MusicTrack::GameMusicBeach ? Beach() : City();
    // Every other court has its crowd on the other side, so two courts in a row look different.
    const bool mirror = (Hash(e.activeScene()) & 1u) != 0;
    engine::GameObject* root = e.CreateObject("Walkers");

    for (const Person& p : dressing.people) {
        engine::GameObject* obj =
            Figure(e, root, p.name, "human", Mirrored(p.at, mirror), mirror ? -p.yaw : p.yaw, p.color);
        AddHumanStates(obj->AddComponent<engine::Animator>());
        auto* human = obj->AddComponent<HumanController>();
        human->isMale = p.male;
        human->typeHuman = p.type;
        human->fixedAni = p.fixedAni;
        for (const Vec3& point : p.route) human->pointPath.push_back(Mirrored(point, mirror));
    }
    for (const Vehicle& v : dressing.vehicles) {
        if (!traffic) break;
        engine::GameObject* obj =
            Figure(e, root, v.name, "vehicle", Mirrored(v.at, mirror), mirror ? -v.yaw : v.yaw, v.color);
        auto* animator = obj->AddComponent<engine::Animator>();
        animator->AddState("VehicleIdle", 1.0f, true);
        animator->AddState("VehicleDriving", 1.0f, true);
        animator->defaultState = v.speed > 0 ? "VehicleDriving" : "VehicleIdle";
        auto* vehicle = obj->AddComponent<VehicleController>();
        vehicle->speedMove = v.speed;
        for (const Vec3& point : v.route) vehicle->pointPath.push_back(Mirrored(point, mirror));
    }
}

}  // namespace content
