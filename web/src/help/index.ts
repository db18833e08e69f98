// The help window, its topic tree and its search.
export { HelpModal, type HelpModalProps } from './HelpModal';
export { buildHelpTopics, type HelpEntry, type HelpSection, type HelpTopic } from './topics';
export { parseHelpQuery, scoreHelpEntry, searchHelp, type HelpQuery, type HelpSearchResult, type HelpSearchSection } from './search';
export { openHelp, OPEN_HELP_EVENT } from './openHelp';
export { blockHelp, helpBlocked, onHelpBlocked, useBlocksHelp } from './helpBlockers';
