// The document core: the model, its Markdown reader and writer, and the settings rules.
export type {
  Board,
  BoardDocument,
  BlurMode,
  Card,
  CardFields,
  CardGroup,
  CardKind,
  CardMetadata,
  CardSyntax,
  Column,
  LineComments,
} from './model';
export { documentOfBoards, isGroupCard } from './model';
export { TINT_NAMES, isTintName, parseTintName, type TintName } from './tints';

export { parseBoardDocument, readBoardDocument } from './readDocument';
export type { DocumentReadResult, UnreadLine } from './readDocument';
export { serializeBoardDocument, writeBoardDocument } from './writeDocument';
export { serializeCard, type CardIndent } from './serializeCard';
export { parseCardText, readCardMetadata, type CardReadOptions } from './cardText';
export { parseColumnHeading, formatColumnHeading, type ColumnHeading } from './columnHeading';
export { readFrontMatter, type FrontMatter, type FrontMatterProblem } from './frontMatter';
export type { KeptFrontMatter } from './keptFrontMatter';
export {
  BLOCK_ID_PREFIX,
  CARD_LINK_ID_PATTERN,
  LINK_ID_PREFIX,
  findBlockIds,
  headingSlug,
  isBlockId,
  isCardLinkId,
  linkIdForCard,
  parseHeadingLine,
  removeBlockIds,
  type BlockIdMark,
  type HeadingParts,
} from './anchors';
export {
  formatInternalLink,
  parseReferenceTarget,
  relativeDocumentPath,
  resolveReferencePath,
  type ReferenceAnchorKind,
  type ReferenceTarget,
} from './referenceTargets';
export { assignColumnRoles, normalizeColumnGroups } from './columnRoles';
export { findCardComments, type CardComment } from './cardComments';
export { formatDueDate, parseDueDate } from './dates';
export { normalizeTag, splitTagLevels } from './tags';
export { LINK_ID_PATTERN } from './metadataTokens';
export { newDocumentTemplate, NEW_DOCUMENT_FILE_NAME } from './newDocument';
export { newRuntimeId } from './ids';

export { normalizeDocumentSettings } from './documentSettings';
export {
  createDefaultDocumentSettings,
  DEFAULT_DATE_TIME_FORMAT,
  DEFAULT_TINTING_COLOURS,
  type CompanionWindowGeometry,
  type DocumentLanguage,
  type DocumentSettings,
  type ExportAssetSyntax,
  type ExportPathMode,
} from './documentSettingsModel';
export { normalizeBoardSettings } from './boardSettings';
export { createDefaultBoardSettings, type BoardSettings } from './boardSettingsModel';
export { resolveCardSyntax } from './cardSyntax';

export {
  DEFAULT_THEME_BASES,
  STORY_MAP_COLOUR_NAMES,
  type BoardTheme,
  type StoredThemeColours,
  type StoryMapColourName,
  type StoryMapColours,
} from './boardTheme';
export {
  COLUMN_WIDTH_PRESETS,
  parseColumnWidth,
  type ColumnWidth,
  type ColumnWidthPreset,
  type ColumnWidthSettings,
} from './columnWidth';
export { HEADING_LEVELS, type HeadingLevel, type HeadingOutline, type HeadingOutlineLevel } from './headingOutline';
export { BUILT_IN_FONT_FAMILIES, type BoardTypography, type FontSetting } from './typography';
export {
  QUOTE_STYLES,
  normalizeQuoteStyle,
  normalizeExportQuoteStyle,
  type ExportQuoteStyle,
  type QuoteStyle,
} from './quoteStyles';
export {
  DEFAULT_CARD_VIEW_OPTIONS,
  DEFAULT_READ_VIEW_OPTIONS,
  type CardViewOptions,
  type EmbedDisplay,
  type ReadViewOptions,
  type TagVisibility,
} from './viewOptions';
export { type PdfExportSettings, type PdfHeaderFooter, type PdfSlotContent } from './pdfExport';
export {
  AI_CONTEXT_SCOPES,
  AI_CONTEXT_SOURCES,
  AI_OUTPUT_MODES,
  type AiContextEntry,
  type AiOperation,
  type AiSettings,
} from './aiSettings';
export {
  DEFAULT_PLAY_NAMESPACE,
  commentNamespace,
  isValidPlayNamespace,
  type PlayEngine,
  type PlayModeSettings,
} from './playModeSettings';
export { COUNT_MODES, COUNT_SCOPES, type CountMode, type CountScope, type CountStats } from './countStats';
export { type DocumentTranslation } from './documentTranslation';
export { type TagColourRule, type TagColours } from './tagColours';
export {
  storyOrganizationGroupsFree,
  storyOrganizationLevels,
  type StoryLevel,
  type StoryLevelMapping,
  type StoryOrganization,
  type StoryStructure,
} from './storyOrganization';
export {
  BUILT_IN_CUE_COLOURS,
  type StoryCueDefinition,
  type StoryCueExportMode,
  type StoryCuePreferences,
} from './storyCues';
export { DEFAULT_WELCOME_SCREEN, type WelcomeColours, type WelcomeScreenSettings } from './welcomeScreen';
