import { RolePlaceholder } from './RolePlaceholder';

export default function PlayApp() {
  return <RolePlaceholder role="play" />;
}
