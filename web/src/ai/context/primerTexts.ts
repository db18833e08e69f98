// The fixed texts that explain Tessmarch's formats and the story's organisation to a model.

export const CARD_SOURCE_PRIMER: readonly string[] = [
  "# Tessmarch card source",
  "",
  "Reply with card source only: no prose before or after, no code fences.",
  "",
  "A card is one Markdown list item: \"* \" at column zero, continuation lines",
  "indented exactly two spaces, and metadata as a single trailing :: line.",
  "",
  "* The road forks under a grey sky.",
  "  Mara: I should choose before the rain.",
  "  ::#story ::#route/main ::#type/scene ::#id/S4 ::#from/S3",
  "* Which way?",
  "  ::#story ::#route/main ::#type/choice ::#id/S5 ::#from/S4 ::#label/Choose",
  "",
  "Write dialogue as \"Speaker: line\" using a declared character's display name.",
  "Other body text is narration, in Markdown.",
  "",
  "## Structural tags",
  "",
  "::#story              reader-visible beat (use unless told otherwise)",
  "::#author-only        planning note, excluded from the reader's story",
  "::#route/<name>       route this beat belongs to; defaults to main",
  "::#type/<type>        start | scene | choice | merge | ending | note | alt",
  "::#id/<nodeId>        unique id within the board",
  "::#from/<nodeId>      this beat follows that node; repeat for several",
  "::#merge/<route>      after this beat the route merges back into <route>",
  "::#label/<short>      graph label; quote it if it contains spaces",
  "",
  "Rules:",
  "- Give every new beat an ::#id/ and at least one ::#from/, except ::#type/start.",
  "- Never reuse an id that exists already; new ids must be new.",
  "- Only reference an ::#from/ id present in the context or created in this reply.",
  "- After a ::#type/choice beat, give each option its own beat with ::#from/",
  "  pointing at the choice.",
  "",
  "## Tag values",
  "",
  "Segments use letters, digits, _ and -, with / for hierarchy. Quote a multi-word",
  "value: ::#label/\"Sister is alive\". Inside a quoted value escape \" / and \\ with a",
  "backslash: ::#label/\"\\\"Commander.\\\"\". Other backslashes stay literal, so",
  "\"C:\\bgm\\theme.ogg\" survives. An unescaped delimiter ends the value early, drops",
  "the tag, and leaks the rest into the card body as prose."
];

/** Every "<ns>" stands for the document's play namespace. */
export const DIRECTIVE_PRIMER: readonly string[] = [
  "## Presentation directives (::#<ns>/ tags)",
  "",
  "Declarations belong on reference-column cards, not on story beats:",
  "::#<ns>/character/<id>/\"<Name>\"        declare a character",
  "::#<ns>/asset/bg/<id>/\"<file>\"         declare a background",
  "::#<ns>/asset/sprite/<char>/<expr>/\"<file>\"",
  "::#<ns>/var/<name>/<init>              declare a variable (0, true, \"text\")",
  "",
  "On a story beat:",
  "::#<ns>/scene/<bgId>                   set the background, empty the stage",
  "::#<ns>/show/<char>/<expr>/<pos>       show a sprite (pos: left|center|right)",
  "::#<ns>/show/<char>/<expr>/<pos>/flip  same, mirrored (vflip: upside down)",
  "::#<ns>/hide/<char>                    hide a sprite",
  "::#<ns>/clear                          hide all sprites",
  "::#<ns>/play/<channel>/\"<file>\"        play audio (channel: music|sound|voice)",
  "::#<ns>/stop/<channel>                 stop a channel",
  "::#<ns>/set/\"<name> <op> <expr>\"       mutate a variable, e.g. \"trust += 1\"",
  "::#<ns>/if/\"<condition>\"               only enter this beat when true",
  "::#<ns>/while/<targetId>/\"<condition>\" loop back to a beat while true",
  "",
  "Rules:",
  "- Only use a character, background, sprite or variable id that is already",
  "  declared in the given context. Do not invent declarations on a story beat.",
  "- ::#<ns>/set, ::#<ns>/if and ::#<ns>/while take a quoted expression.",
  "- Presentation tags go on the same trailing metadata line as structural tags."
];

export const DOCUMENT_MODEL_PRIMER: readonly string[] = [
  "# How a Tessmarch document is built",
  "",
  "- A document holds boards. A board holds columns, left to right; a column holds cards, top to bottom. That order is the working and reading order.",
  "- A group is a card that heads the cards directly below it in the same column; they belong to it. Groups do not nest. A grouped card's location ends with its group's title.",
  "- A column can have a role on its board: \"archive\" (set-aside or finished cards), \"done\" (completed work) or \"reference\" (background material such as a codex). Archive and reference columns are not part of the story's reading order.",
  "- A card's text is Markdown. Its metadata is kept apart from the text: tags such as ::#research or ::#chapter/two (\"/\" makes levels), importance ::! to ::!!! and a due date such as ::2026-08-20.",
  "- Cards tagged ::#story with route, type, id and from tags are nodes of an interactive story graph. What boards, columns, groups and cards mean as acts, scenes or beats is the document's own choice, given separately when it matters.",
  "- In the context, a card appears as \"[card:ID] Board › Column\", followed by its text. Its tags follow on a separate \"Tags:\" line, which is not part of the text. The outline lists every column as \"# Board › Column\" with its role in brackets, and every card by its first line; a group appears as \"[group:ID]\" with its cards indented under it."
];

/** The cue primer's lines; null stands for the line listing the cue types. */
export const CUE_PRIMER: readonly (string | null)[] = [
  "# Story cues in card text",
  "",
  "Cues are part of a card's text, never tags:",
  null,
  "- An inline placeholder marks something still to come inside prose: \"@TK west-wing\" marks the next word; \"@TK{a location to come}\" marks the words in the braces. TK is never a line cue.",
  "- A line \"@GRP Title\" opens a collapsible section of the text, and a line \"@END\" closes it.",
  "- When changing a card's text, keep its existing cues exactly where they are."
];

export const CUE_TYPES_BEFORE = "- A line cue is a whole line of text that starts with @TYPE and its text, for example \"@BG Dimly lit lantern room.\" Line cue types defined in this document: ";
export const CUE_TYPES_AFTER = ". Use no other type.";

export const ORGANIZATION_TEXTS = {
  intro: "The author uses this story organization. Interpret narrative structure using these representations:",
  groupsNoLevel: "Card groups are not a story level here; they only group cards.",
  unmarked: "Narrative units may exist before they are explicitly marked with these structures.",
  headingBeats: "A Scene card may contain unmarked narrative Beats; no headings does not mean no Beats.",
  infer: "Infer unmarked Beats from narrative changes in action, goal, information, emotion, dramatic situation, focus or decision, not from formatting alone.",
  onlyAssigned: "Only the structures assigned above represent narrative levels. Inline @GRP/@END sections, cues such as @BG/@SND, media embeds, blank lines and presentation directives may provide evidence, but do not themselves define Acts, Sequences, Scenes or Beats.",
  preserve: "Preserve existing narrative structure that already matches this organization; add only missing structure unless the author asks to replace it.",
  intended: "This describes intended representation; parts of the document may not follow it yet. Story-graph tags such as type/scene name interactive story node types, not these levels. It grants no permission to change anything.",
};

export const TARGET_GROUNDING = "The Target is what the author's request is about. References such as \"this card\", \"this Scene\", \"this Beat\", \"here\", \"this selection\", \"selected Scene\" and \"selected cards\" refer to the scope identified under Target unless the author explicitly refers to other content. Supporting context is evidence for reasoning about the Target; it never replaces or expands the Target, even when Route, Leads from/to, Previous/Next, character sheets or All cards repeat its content. Target grounding grants no permission to modify anything.";
