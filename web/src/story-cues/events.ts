// Opening or closing heading folds across cards.
export const HEADING_DISCLOSURE_EVENT = 'tessmarch-heading-disclosure';

export interface HeadingDisclosureDetail {
  cardIds: string[];
  open: boolean;
}

export function dispatchHeadingDisclosure(cardIds: readonly string[], open: boolean, target: EventTarget = window): void {
  target.dispatchEvent(new CustomEvent<HeadingDisclosureDetail>(HEADING_DISCLOSURE_EVENT, { detail: { cardIds: [...cardIds], open } }));
}
