// The text of a newly created document.

export const NEW_DOCUMENT_FILE_NAME = 'tessmarch.md';

const languageCode = /^[A-Za-z]{2,3}(?:-[A-Za-z0-9]{2,8})*$/;

/** The template in the caller's language; anything that is not a language code gives `en`. */
export function newDocumentTemplate(language: string = 'en'): string {
  // The code goes into the YAML as it is, so only a plain language code may pass.
  const code = languageCode.test(language.trim()) ? language.trim() : 'en';
  return [
    '---',
    `language: ${code}`,
    'date_time: YYYY-MM-DDTHH:mm:ss',
    'tags: []',
    'breadcrumb: false',
    'boards:',
    '  My Board:',
    '    archive_column: Archive',
    '    done_column: Done',
    '    ref_column: Reference',
    '---',
    '',
    '# My Board',
    '',
    '## To Do',
    '',
    '## In Progress',
    '',
    '## Done',
    '',
    '## Archive',
    '',
  ].join('\n');
}
