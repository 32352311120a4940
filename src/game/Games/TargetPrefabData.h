#pragma once
// The authored and per-stage values of a target's root; TargetPrefab derives from this.

struct TargetPrefabData {
    int Score = 0;             // points for a plain target or a hostage scene
    bool FragileCargo = false; // plain: shatters and swallows the arrow; ring: tips over
    bool Balloon = false;      // pops and lets the arrow fly on
    bool SetBaby = false;      // nesting target: each hit strips one layer
    int AnimationNumber = 0;   // link number shared by a moving target and its track
    bool ScoringRing = false;  // scored by the names of its ring bands
    bool Animal = false;       // scored by the names of its body-part groups
    bool Shooted = false;      // finished: ignores further contacts

    bool operator==(const TargetPrefabData&) const = default;
};
