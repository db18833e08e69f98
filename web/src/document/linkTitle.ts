// The readable title given to a bare web address when it becomes a Markdown link.

function safeDecode(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

function capitalise(word: string): string {
  return word.length === 0 ? word : word[0]!.toUpperCase() + word.slice(1).toLowerCase();
}

/** From the last path segment (`my-first_post.html` gives "My First Post"), else the host. */
export function linkTitleForUrl(url: string): string {
  let parsed: URL;
  try {
    parsed = new URL(url);
  } catch {
    return url;
  }
  const segments = parsed.pathname.split('/').filter((segment) => segment !== '');
  const last = segments[segments.length - 1];
  if (last !== undefined) {
    const title = safeDecode(last)
      .replace(/\.(?:html|htm|php|aspx|asp|jsp)$/i, '')
      .replace(/[-_+]+/g, ' ')
      .replace(/\s+/g, ' ')
      .trim()
      .split(' ')
      .map(capitalise)
      .join(' ');
    if (title !== '') return title;
  }
  return parsed.hostname.replace(/^www\./i, '') || url;
}
