// Links of a PDF's annotations: a document may point anywhere, so only web and mail links leave,
// through the shell's opener, and nothing ever navigates the viewer itself.
import { invoke } from '../bridge';

export function isOpenableLink(href: string): boolean {
  try {
    return ['http:', 'https:', 'mailto:'].includes(new URL(href).protocol);
  } catch {
    return false;
  }
}

/** Takes over every link click inside `layer`; answers the function that stops it. */
export function guardPdfLinks(layer: HTMLElement, open: (url: string) => unknown = (url) => invoke('open_external_url', { url })): () => void {
  const onClick = (event: MouseEvent) => {
    const link = (event.target as Element | null)?.closest?.('a');
    if (!link || !layer.contains(link)) return;
    event.preventDefault();
    event.stopPropagation();
    const href = link.getAttribute('href') ?? '';
    if (isOpenableLink(href)) void Promise.resolve(open(href)).catch(() => undefined);
  };
  layer.addEventListener('click', onClick, true);
  return () => layer.removeEventListener('click', onClick, true);
}

// What pdf.js asks of a link service while it lays out link annotations; in-document jumps are
// not followed.
export const inertLinkService = {
  externalLinkEnabled: true,
  externalLinkTarget: 0,
  externalLinkRel: 'noopener noreferrer nofollow',
  isInPresentationMode: false,
  pagesCount: 0,
  page: 1,
  rotation: 0,
  addLinkAttributes(link: HTMLAnchorElement, url: string) {
    link.href = url;
    link.rel = 'noopener noreferrer nofollow';
  },
  getDestinationHash: () => '#',
  getAnchorUrl: () => '#',
  goToDestination: async () => undefined,
  goToPage: () => undefined,
  goToXY: () => undefined,
  setHash: () => undefined,
  executeNamedAction: () => undefined,
  executeSetOCGState: () => undefined,
};
