/*
 * Checks the ship itself: its fly-in and shield, dragging within bounds, slow motion when the
 * finger lifts, fatal hits, and which weapon fires and how fast. Tests drive it by injected
 * touches or by calling the hit and pickup handlers directly, then run the game for a set time and
 * compare. Timed behaviour is checked just before and just after the moment it should change. The
 * death flag, game state and time scale are static, and some tests set them by hand to reach a
 * case quickly.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/resources/Resources.h"
#include "gameplay/PlayerWeaponPrefabs.h"

#include <string>

using engine::Input;
using engine::TouchPhase;
using game::GamePlayManager;
using game::PlayerController;
using game::StateGame;
using game::TypeBullet;

namespace {

struct ShipTest : GameplayFixture {
    // Press, move and lift take a frame each. The lift is at the same point as the move, so it
    // adds no travel of its own.
    void Drag(glm::vec2 from, glm::vec2 to) {
        Input::InjectPointer(TouchPhase::Began, from);
        Run(1.f / 60.f);
        Input::InjectPointer(TouchPhase::Moved, to);
        Run(1.f / 60.f);
        Input::InjectPointer(TouchPhase::Ended, to);
        Run(1.f / 60.f);
    }
};

TEST_F(ShipTest, FlyInEndsAtTheBottomWithTheShieldUp) {
    EnterLevel();
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_TRUE(pc->shieldActive());
    Run(2.1f);
    EXPECT_NEAR(pc->transform().position().y, PlayerController::kFlyInY, 1e-3);
    // With the 2.1 s above this makes 5.6 s since the level was entered, past the 5 s after which
    // the shield should be down.
    Run(3.5f);  // 1 s + loading (none here) + 4 s
    EXPECT_FALSE(pc->shieldActive());
}

struct DragCase {
    glm::vec2 from, to;  // canvas px, far from the ship
    glm::vec2 expected;  // world
};

// The cases run in sequence, each starting where the last left the ship, so their order matters.
// 100 canvas px make one world unit. The second moves 600 px right from x = -1, giving 5, clamped
// to 3.5; the fourth moves 360 px left from there, giving -0.1, and 1200 px up from y = -5, giving
// 7, clamped to 5.5.
TEST_F(ShipTest, DragFromAnywhereKeepsTheOffsetAndStaysInBounds) {
    EnterLevel();
    Settle();
    const DragCase cases[] = {
        {{600.f, 300.f}, {500.f, 250.f}, {-1.f, -3.5f}},     // 100 px left, 50 px up
        {{100.f, 900.f}, {700.f, 900.f}, {3.5f, -3.5f}},     // far right: clamped at 3.5
        {{360.f, 300.f}, {360.f, 1270.f}, {3.5f, -5.f}},     // far down: clamped at -5
        {{360.f, 1200.f}, {0.f, 0.f}, {-0.1f, 5.5f}},        // up and left: y clamped at 5.5
    };
    for (const DragCase& c : cases) {
        // Read for the failure message alone; the expected positions are absolute.
        const glm::vec3 before = pc->transform().position();
        Drag(c.from, c.to);
        const glm::vec3 after = pc->transform().position();
        EXPECT_NEAR(after.x, c.expected.x, 1e-3) << "from " << before.x << "," << before.y;
        EXPECT_NEAR(after.y, c.expected.y, 1e-3) << "from " << before.x << "," << before.y;
    }
}

TEST_F(ShipTest, LiftingTheFingerSlowsTheGameAndShowsTheButtons) {
    EnterLevel();
    Settle();
    const glm::vec2 ship = ShipCanvas();
    Input::InjectPointer(TouchPhase::Began, ship);
    Run(1.f / 60.f);
    EXPECT_TRUE(pc->isMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(pc->btnPause->gameObject().activeSelf());
    EXPECT_FALSE(pc->btnRocket->gameObject().activeSelf());

    Input::InjectPointer(TouchPhase::Ended, ship);
    Run(1.f / 60.f);
    EXPECT_FALSE(pc->isMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, PlayerController::kSlowMotion);
    EXPECT_TRUE(pc->btnPause->gameObject().activeSelf());
    EXPECT_TRUE(pc->btnRocket->gameObject().activeSelf());

    // Taking hold again must undo both effects of the lift: normal speed returns and the rocket
    // button goes.
    Input::InjectPointer(TouchPhase::Began, ShipCanvas());
    Run(1.f / 60.f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(pc->btnRocket->gameObject().activeSelf());
}

TEST_F(ShipTest, APressNearTheRocketAnchorIsNotAGrab) {
    EnterLevel();
    Settle();
    // Put the ship over the rocket anchor (bottom left) and press it there.
    const glm::vec3 anchor = pc->trRocket->position();
    // An anchor lower than the ship may fly is raised to the ship's lowest y, so the movement
    // clamp does not shift the ship away from the press.
    pc->transform().SetPosition({anchor.x + 0.2f, std::max(anchor.y, pc->dMinY), 0.f});
    // A grab would set the scale back to 1, so starting in slow motion makes a refused grab
    // visible in the last check.
    engine::Time::timeScale = PlayerController::kSlowMotion;
    GamePlayManager::state = StateGame::PLAY;
    pc->btnRocket->gameObject().SetActive(false);  // nothing of the UI in the way
    pc->btnPause->gameObject().SetActive(false);
    Run(1.f / 60.f);
    const glm::vec3 p = pc->transform().position();
    // Proves that the press lands on the ship, so the refusal comes from the anchor and not from a
    // miss.
    ASSERT_TRUE(pc->collider->OverlapPoint({p.x, p.y}));
    Input::InjectPointer(TouchPhase::Began, ShipCanvas());
    Run(1.f / 60.f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, PlayerController::kSlowMotion);
}

// The interval is a static lookup, so no level or ship is built; the test sets the resource root
// itself because it has no fixture to do it.
TEST(FireCadence, SecondsBetweenVolleysByWeapon) {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");  // the shipped weapon table
    const std::pair<TypeBullet, float> table[] = {
        {TypeBullet::Bullet1, 0.1f},   {TypeBullet::Bullet2, 0.12f}, {TypeBullet::Bullet3, 0.08f},
        {TypeBullet::BulletAll, 0.4f}, {TypeBullet::Power, 0.4f},    {TypeBullet::BulletLaser, 0.4f},
        {TypeBullet::Bullet4, 0.2f},   {TypeBullet::Bullet5, 0.4f},  {TypeBullet::None, 0.4f},
    };
    for (auto [type, seconds] : table)
        EXPECT_FLOAT_EQ(PlayerController::FireInterval(type), seconds) << game::ToString(type);
}

TEST_F(ShipTest, ContinuousWeaponsFireNoVolleys) {
    EnterLevel();
    // Volley weapons and continuous ones alternate, so the changes test both stopping the
    // repeating call and starting it again.
    const std::pair<TypeBullet, bool> table[] = {
        {TypeBullet::Bullet2, true}, {TypeBullet::BulletLaser, false}, {TypeBullet::Bullet4, true},
        {TypeBullet::Bullet5, false}, {TypeBullet::Bullet1, true},
    };
    for (auto [type, volleys] : table) {
        gpm->OnBulletEvent(type);
        EXPECT_EQ(gpm->typeBullet, type);
        EXPECT_EQ(pc->IsInvoking("FireBullet"), volleys) << game::ToString(type);
    }
}

TEST_F(ShipTest, ASecondPowerPickupExtendsTheBoostFromThatPickup) {
    EnterLevel();
    gpm->OnBulletEvent(TypeBullet::Power);
    EXPECT_TRUE(pc->isMaxBullet);
    Run(3.f);
    gpm->OnBulletEvent(TypeBullet::Power);
    // A boost counted from the first pickup would have ended by now. Together with the check at
    // 5.2 s, this places the end between 4 and 5.2 s after the second pickup.
    Run(4.f);  // 7 s after the first pickup
    EXPECT_TRUE(pc->isMaxBullet);
    Run(1.2f);  // 5.2 s after the second
    EXPECT_FALSE(pc->isMaxBullet);
}

TEST_F(ShipTest, HitsDuringTheShieldOrWhileDeadDoNothing) {
    EnterLevel();
    pc->OnHit();  // shield up
    // Longer than the second a fatal hit takes to bring the continue offer, so still being in play
    // shows that none was on its way.
    Run(1.2f);
    EXPECT_FALSE(PlayerController::isDie);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);

    Settle();
    PlayerController::isDie = true;  // not released yet
    pc->OnHit();
    Run(1.2f);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
}

TEST_F(ShipTest, AFatalHitBringsTheContinueOfferOneSecondLater) {
    EnterLevel();
    Settle();
    // Starts from slow motion so that the check after the hit can show the scale going back to 1.
    engine::Time::timeScale = PlayerController::kSlowMotion;
    pc->OnHit();
    EXPECT_TRUE(PlayerController::isDie);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
    // 0.9 s and then 1.1 s after the hit bracket the one-second delay: nothing is open at the
    // first, the offer at the second.
    Run(0.9f);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_STREQ(gpm->OpenPanel(), "none");
    Run(0.2f);
    EXPECT_EQ(GamePlayManager::state, StateGame::SAVEME);
    EXPECT_STREQ(gpm->OpenPanel(), "saveme");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_FALSE(pc->gameObject().activeSelf());
    EXPECT_NEAR(pc->transform().position().y, pc->dyInit, 1e-4);
}

// What the ship fires right now: "volley", "laser", "stream", or "nothing" / "mixed".
std::string Firing(PlayerController& pc) {
    const bool volley = pc.IsInvoking("FireBullet");
    const bool laser = pc.laser && pc.laser->activeSelf();
    const bool stream = pc.bullet5 && pc.bullet5->activeSelf();
    // The flags add up as 0 or 1, so a sum above 1 means two weapons at once; a laser still on
    // while volleys run gives 2. A laser or stream object that is null counts as not firing.
    if (volley + laser + stream > 1) return "mixed";
    return volley ? "volley" : laser ? "laser" : stream ? "stream" : "nothing";
}

// Weapons other than the laser and the stream are expected to fire volleys.
std::string FiringOf(TypeBullet t) {
    return t == TypeBullet::BulletLaser ? "laser" : t == TypeBullet::Bullet5 ? "stream" : "volley";
}

// Tries 18 combinations: three weapons held, three picked up, with and without a boost. When a
// boost ends, the ship must keep the weapon picked up during it and not fall back to the one it
// had before.
TEST_F(ShipTest, AfterAnyPickupTheShipFiresItsWeaponBoostedOrNot) {
    ASSERT_NE(game::BuildPlayerWeapons(*scene, &gp->transform()), nullptr);  // the laser and the stream
    EnterLevel();
    Settle();
    const TypeBullet weapons[] = {TypeBullet::Bullet1, TypeBullet::BulletLaser, TypeBullet::Bullet5};
    const TypeBullet pickups[] = {TypeBullet::Bullet2, TypeBullet::BulletLaser, TypeBullet::Bullet5};
    for (bool boost : {false, true})
        for (TypeBullet from : weapons)
            for (TypeBullet pickup : pickups) {
                const std::string what = std::string(boost ? "boosted " : "") + std::string(game::ToString(from)) +
                                         " then " + std::string(game::ToString(pickup));
                // Clears a boost the previous combination may have left, so the boost state
                // asserted below is this round's own.
                pc->CancelMaxBullet();
                gpm->OnBulletEvent(from);
                if (boost) gpm->OnBulletEvent(TypeBullet::Power);
                ASSERT_EQ(pc->isMaxBullet, boost);
                gpm->OnBulletEvent(pickup);
                EXPECT_EQ(Firing(*pc), FiringOf(pickup)) << what;
                // The wait is the same without a boost, so the picked-up weapon must also last
                // that long on its own.
                Run(PlayerController::kBoostSeconds + 0.5f);  // the boost is over
                EXPECT_FALSE(pc->isMaxBullet) << what;
                EXPECT_EQ(Firing(*pc), FiringOf(pickup)) << what << ", after the boost";
            }
}

}  // namespace
