import { RolePlaceholder } from './RolePlaceholder';

export default function StoryGraphApp() {
  return <RolePlaceholder role="storyGraph" />;
}
