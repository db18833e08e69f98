// English texts of the story tools on the map: applying story changes, connections,
// created cards, reading-order connection and Story Health.
export const storyToolsEn = {
  apply: {
    draftConflict: 'Resolve the conflicting source field before applying this property. Your draft is retained.',
    loading: 'The map is still loading. Try again when it is ready.',
    dependsOnMove: 'This new scene depends on an unapplied move. Review the structure, then retry this retained action.',
    refused: 'The document did not accept this story change. The action is retained; try it again.',
    appliedWithWarnings: 'Changes applied. Keep writing — story warnings ({{count}})',
    notHere: 'This action is not available in this container. Choose a scene column for story creation; empty groups belong directly in columns.',
  },
  analysis: {
    checking: 'Checking…',
    preparing: 'Preparing story connections and diagnostics… You can navigate and edit prose.',
    loadFailed: 'Story analysis could not be loaded.',
    retry: 'Retry story analysis',
  },
  connect: {
    createTitle: 'Create connected card',
    endingNote: 'Creating a continuation changes this Ending to a Scene.',
    portTaken: 'This port already owns another choice. Drop on the card itself to move the connection without replacing that choice.',
    editCaption: 'Edit caption…',
    disconnect: 'Disconnect',
    reveal: 'Reveal connected cards',
    captionTitle: 'Map caption',
    captionHelp: 'Give this connection a name on the map. Leave blank to use the automatic caption. Player choices and story logic stay the same.',
    captionReset: 'Reset to automatic',
    pathBadge: 'Story path: {{positions}}',
    possibleNext: 'Possible next outcome — choose a route in Linear view or click its edge.',
  },
  sequence: {
    title: 'Connect in reading order…',
    tooFew: 'Choose at least two eligible passages, or select a column or group.',
    more: '{{count}} more passages follow in the same reading order.',
  },
  health: {
    summary: 'Story Health · {{errors}} errors · {{warnings}} warnings · {{info}} notes',
    empty: 'No story issues found.',
    showCards: 'Show affected cards ({{count}})',
    status: '{{errors}} errors · {{warnings}} warnings',
  },
};
