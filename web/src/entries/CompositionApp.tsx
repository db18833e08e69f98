import type { CompositionAppProps } from '../boot/router';
import { RolePlaceholder } from './RolePlaceholder';

export default function CompositionApp(_props: CompositionAppProps) {
  return <RolePlaceholder role="composition" />;
}
