import { RolePlaceholder } from './RolePlaceholder';

export default function CompanionApp() {
  return <RolePlaceholder role="companion" />;
}
