export {
  LAST_FILE_KEY,
  RECENT_DOCS_KEY,
  RECENT_DOC_KEY,
  RECENT_DOCUMENTS_LIMIT,
  RECENT_FILE_NAME,
  normalizeRecentDocuments,
  readRecentDocuments,
  recentDocumentKey,
  rememberRecentDocument,
  writeRecentDocuments,
} from './recentDocuments';
