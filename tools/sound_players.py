"""The music and sound players' scene objects, placed in every scene the game can start in. The
first copy the game creates lives for the whole run; the copies in later scenes remove
themselves. The clip names are the game's own sounds (audio/GameSounds.h)."""

EFFECTS = ["buttonTap", "getUpArrow", "shootArrow", "rightShoot", "wrongShoot", "star1", "star2", "star3",
           "levelWin", "levelFailed", "timeWarning"]


def source(**kw):
    # The players start every sound themselves.
    c = {"type": "AudioSource", "playOnAwake": False}
    c.update(kw)
    return c


def players():
    music = {"name": "MusicManager", "components": [
        source(loop=True, volume=0.5),
        {"type": "MusicManager", "MusicAudioSource": "MusicManager", "levelMusic": "levelMusic",
         "mapMusic": "mapMusic"}]}
    sound = dict({"type": "SoundManager", "SoundAudioSource": "SoundManager/effects",
                  "TimerAlertAudioSource": "SoundManager/timerAlert"}, **{n: n for n in EFFECTS})
    sounds = {"name": "SoundManager", "components": [sound],
              "children": [{"name": "effects", "components": [source()]},
                           {"name": "timerAlert", "components": [source()]}]}
    return [music, sounds]
