/*
 * Registers the component types a level scene is built from, so that scene files can create them
 * by name. It only fills the registry, and has to run before a scene that uses these names is
 * loaded.
 */
#include "gameplay/GameplayInstall.h"

#include "engine/resources/ComponentRegistry.h"
#include "gameplay/ArrowChase.h"
#include "gameplay/Bow.h"
#include "gameplay/DrawZoom.h"
#include "gameplay/GamePlayUIData.h"
#include "gameplay/HitCard.h"
#include "gameplay/LevelManager.h"
#include "gameplay/LevelScenery.h"
#include "gameplay/Main.h"
#include "gameplay/MissView.h"
#include "gameplay/ShotTuning.h"
#include "gameplay/UIManager.h"
#include "gameplay/WindCues.h"
#include "gameplay/bollet.h"

using engine::ComponentRegistry;

void InstallGameplay() {
    // InstallGame registers the same names from here down to GamePlayUIData, so a change to one of
    // them belongs in both lists.
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelScenery>("LevelScenery");
    ComponentRegistry::Register<Bow>("Bow");
    ComponentRegistry::Register<bollet>("bollet");
    ComponentRegistry::Register<ArrowTrail>("ArrowTrail");
    ComponentRegistry::Register<MissMarker>("MissMarker");
    ComponentRegistry::Register<Main>("Main");
    ComponentRegistry::Register<ShotTuning>("ShotTuning");
    ComponentRegistry::Register<UIManager>("UIManager");
    ComponentRegistry::Register<GamePlayUIData>("GamePlayUIData");
    // These last four are on this list but not among InstallGame's own registrations.
    ComponentRegistry::Register<HitCard>("HitCard");
    ComponentRegistry::Register<DrawZoom>("DrawZoom");
    ComponentRegistry::Register<WindCompass>("WindCompass");
    ComponentRegistry::Register<WindFlag>("WindFlag");
}
