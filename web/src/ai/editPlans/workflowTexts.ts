// The narrative workflow texts, chosen by the structure the story organisation gives each level.
export const WORKFLOW_TEXTS = {
  "none": "There is no separate Sequence level in this organization. Do not invent one; explain this if asked to organize into sequences.",
  "heading": "Split into beats: identify unmarked narrative Beats within each target Scene; use heading only, at level 2, to add missing Beat headings. Keep each Scene as one card. Preserve existing Beat headings; do not duplicate them. Do not use split, edit, insert or inline @GRP sections for this workflow.",
  "cardMain": "s: use deterministic split on fully supplied, splittable target prose only. Supply exact unique anchors, never reproduced prose; do not substitute heading or edit.",
  "cardBeats": " Reuse the source card’s Scene group. If an ungrouped source needs a Scene group, use add_group, then move the unsplit source into it BEFORE split; the resulting Beat cards inherit that group. Split parts have no keys for later moves. Add no group tags or shared story metadata. Example for an ungrouped target: [{\"op\":\"add_group\",\"key\":\"s1\",\"title\":\"<Scene title>\",\"before\":\"<target ID>\"},{\"op\":\"move\",\"card\":\"<target ID>\",\"group\":\"s1\"},{\"op\":\"split\",\"card\":\"<target ID>\",\"at\":[\"<unique exact words from the target>\"]}]. Replace every placeholder with the target’s actual values. Do not group other outline cards instead of splitting the target prose.",
  "cardOther": " Each resulting card represents a Scene; retain existing group membership.",
  "groupScenes": "Split into scenes: organize existing Beat cards into Scene card groups using add_group and move, without splitting or rewriting their text. Reuse suitable existing Scene groups; add only missing groups.",
  "groupOther": "Organize into sequences: organize existing Scene cards into Sequence card groups using add_group and move. Reuse suitable existing Sequence groups; add only missing groups.",
  "columnMid": " columns within its existing board",
  "columnEnd": ". Reuse suitable existing columns; do not create a new board. Move existing groups as intact units with their cards; never flatten them.",
  "board": "Organize into acts: reuse suitable Act boards; use add_board only for missing Acts, with regular columns, and move existing target content onto them. Move groups with their cards intact. Preserve media through the existing move operation; do not copy cards or delete old boards or columns. Existing empty structures may remain."
} as const;
